# Shared by the tests that run the game on a virtual X display (sourced, not
# run, from tests/app/walks, tests/app/start_up, tests/editor or bench). Two
# halves; the walks that read and drive the game's screen find their
# functions in a third part, beside this file: screen_walk.sh (its own header
# lists them).
#
# Outside the display (the test script itself):
#   vd_setup TOOL...        fails unless every tool is installed; makes the
#                           run's private folder ($XDG_RUNTIME_DIR, which also
#                           holds the game's log and screenshots; the game's
#                           single-instance lock lives in the folder it
#                           writes to) and selects SDL's X11 video and dummy
#                           audio drivers. With CASKWEL_TEST_LOG_DIR set
#                           (./test.sh sets it) the game's log is kept
#                           there instead, as SCRIPT-PID.game.log, until
#                           the test ends by itself having passed or
#                           printed it: one killed at its time limit
#                           leaves it for ./test.sh to print.
#   vd_cleanup STATUS       what vd_setup's exit trap does, for a script
#                           that sets a trap of its own: removes the
#                           private folder, and the kept log when STATUS
#                           is 0.
#   vd_copy_game GAME       copies the executable and the data set of its
#                           folder (Data/, file times kept, so the caches
#                           the data build made stay current) into the
#                           run's private folder and prints the copy's path: the game writes its
#                           caches, settings and round thumbnails beside
#                           itself, and a test must never change the data
#                           set other tests read.
#   vd_need_data GAME FILE...
#                           fails, naming GAME (the executable given to the
#                           test), unless every FILE of the copy is there:
#                           the data build assembles the data set.
#   vd_run SIZE NAME SCRIPT ARG...
#                           runs SCRIPT with sh on a fresh Xvfb display of
#                           SIZE (WIDTHxHEIGHT, 24 bits; VD_SERVER_ARGS,
#                           when set, adds arguments of the X server, such
#                           as -br for a black root); SCRIPT starts by
#                           sourcing "$VD_LIB" for the functions below (and
#                           "$VD_WALK" for the screen's).
#
# On the display (inside SCRIPT):
#   vd_start_wm             starts openbox and waits up to 20 s until it
#                           owns the display, starting it again if it ends
#                           first; with VD_WINDOW_MANAGER=none it starts
#                           none, and the walk runs on a bare display (as
#                           xvfb-run gives, or a kiosk), where the game
#                           makes its window cover the display itself.
#   vd_start_game GAME      starts the game in the background ($pid, $log).
#   vd_wait_window          waits up to 20 s for the game's window (the game
#                           loads its data set first; a sanitizer build on a
#                           loaded machine takes a while); its id is then in
#                           $vd_window.
#   fail TEXT               prints TEXT and the game's log, kills the game
#                           and the window manager, ends with code 1; a
#                           walk that reads the screen through dumps
#                           (\$dump) into an output folder (\$OUTPUT) keeps
#                           the last one there as failed.xwd.
#   vd_wait_end TENTHS TEXT waits up to TENTHS tenths of a second for the
#                           game to end, else fails with TEXT; its exit code
#                           is then in $code, the tenths it took in $waited.
#   vd_close_game           asks the game to close (SIGTERM, which SDL turns
#                           into its quit event, as a window manager's close
#                           does) and expects code 0 within 15 s (a sanitizer
#                           build on a loaded machine is slow to tear down).

vd_setup() {
  for tool in xvfb-run "$@"; do
    if ! command -v "$tool" > /dev/null; then
      echo "$tool is missing: run tools/bootstrap.sh"
      exit 1
    fi
  done
  vd_work=$(mktemp -d)
  chmod 700 "$vd_work"
  VD_GAME_LOG=$vd_work/game.log
  if [ -n "${CASKWEL_TEST_LOG_DIR:-}" ] && mkdir -p "$CASKWEL_TEST_LOG_DIR"; then
    VD_GAME_LOG=$CASKWEL_TEST_LOG_DIR/$(basename "$0" .sh)-$$.game.log
    : > "$VD_GAME_LOG"
  fi
  trap 'vd_cleanup $?' EXIT
  vd_lib_dir=$(cd "$(dirname "$0")" && pwd)
  # The tests sit one or two folders below tests/ (tests/app/walks,
  # tests/editor), the bench scripts in bench/app.
  for vd_dir in .. ../app ../tests/app ../../tests/app; do
    [ -f "$vd_lib_dir/virtual_display.sh" ] || vd_lib_dir=$(cd "$(dirname "$0")/$vd_dir" 2> /dev/null && pwd || true)
  done
  VD_LIB=$vd_lib_dir/virtual_display.sh
  VD_WALK=$vd_lib_dir/screen_walk.sh
  export VD_LIB VD_WALK VD_GAME_LOG XDG_RUNTIME_DIR="$vd_work" PLATFORM_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
}

vd_cleanup() {
  rm -rf "$vd_work"
  [ "$1" -ne 0 ] || rm -f "$VD_GAME_LOG"
}

vd_copy_game() {
  mkdir -p "$vd_work/game"
  if [ -d "$(dirname "$1")/Data" ]; then
    cp -a "$(dirname "$1")/Data" "$vd_work/game/Data"
  fi
  cp "$1" "$vd_work/game/"
  echo "$vd_work/game/$(basename "$1")"
}

vd_need_data() {
  vd_source=$1
  shift
  for vd_file in "$@"; do
    [ -f "$vd_file" ] || {
      echo "no assembled data set beside $vd_source (build the target game-folder)"
      exit 1
    }
  done
}

vd_run() {
  size=$1 name=$2 script=$3
  shift 3
  # xvfb-run -a takes the first free display number from the one given, so
  # runs started together (parallel test runs, other checkouts) would race
  # for the same number: each run starts its search at a random number.
  display=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 800))
  xvfb-run -a -n "$display" -s "-screen 0 ${size}x24${VD_SERVER_ARGS:+ $VD_SERVER_ARGS}" -e "$vd_work/xvfb.log" sh -c "$script" "$name" "$@"
}

pid=""
wm=""
log=${VD_GAME_LOG:-${XDG_RUNTIME_DIR:-}/game.log}

fail() {
  echo "$1"
  if [ -n "${dump:-}" ] && [ -n "${OUTPUT:-}" ] && [ -f "$dump" ]; then
    cp "$dump" "$OUTPUT/failed.xwd" 2> /dev/null || true
  fi
  [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null || true
  [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
  if [ -f "$log" ]; then
    cat "$log"
    # Printed: a log kept for ./test.sh has done its work.
    case $log in "${CASKWEL_TEST_LOG_DIR:-/nowhere}"/*) rm -f "$log" ;; esac
  fi
  exit 1
}

vd_start_wm() {
  if [ "${VD_WINDOW_MANAGER:-openbox}" = none ]; then
    echo "no window manager on the display"
    return 0
  fi
  # The window manager owns the display once it has set its supporting window.
  # On a loaded machine openbox can take seconds to get there, and now and
  # then it gives up on a display that is still settling: it gets up to 20 s,
  # and is started again (three tries) when it has ended without owning it.
  starts=0
  tries=0
  wm=""
  until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; do
    if [ -z "$wm" ] || ! kill -0 "$wm" 2> /dev/null; then
      starts=$((starts + 1))
      if [ $starts -gt 3 ]; then
        cat "$XDG_RUNTIME_DIR/wm.log" 2> /dev/null
        fail "openbox ended three times without owning the display"
      fi
      openbox --sm-disable >> "$XDG_RUNTIME_DIR/wm.log" 2>&1 &
      wm=$!
    fi
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      cat "$XDG_RUNTIME_DIR/wm.log" 2> /dev/null
      fail "openbox did not own the display within 20 s"
    fi
    sleep 0.1
  done
}

vd_start_game() {
  "$1" > "$log" 2>&1 &
  pid=$!
}

vd_wait_window() {
  # xdotool's search walks the window tree and stops with an X error
  # (BadWindow) when a window goes away under it, which happens while the
  # game and the window manager make and drop windows: search again until
  # the window is there.
  tries=0
  while :; do
    vd_window=$(xdotool search --name "Tessaline" 2> /dev/null | head -n 1)
    [ -n "$vd_window" ] && break
    tries=$((tries + 1))
    [ $tries -gt 200 ] && fail "no game window appeared within 20 s"
    sleep 0.1
  done
}

vd_wait_end() {
  waited=0
  while kill -0 "$pid" 2> /dev/null; do
    waited=$((waited + 1))
    [ $waited -gt "$1" ] && fail "$2"
    sleep 0.1
  done
  code=0
  wait "$pid" || code=$?
}

vd_close_game() {
  kill -TERM "$pid"
  vd_wait_end 150 "the game did not end within 15 s of the close request"
  [ $code -eq 0 ] || fail "the game ended with code $code"
  echo "the game ended $((waited / 10)).$((waited % 10)) s after the close request"
  [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
}
