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
#                           With VD_TIME_LIMIT set (seconds,
#                           below the test's CTest limit) the run has a
#                           deadline that long after this call: every wait
#                           below ends there at the latest and fails,
#                           naming its step, so a test on a busy machine
#                           says where it stood instead of being killed
#                           without a word.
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
#   vd_own_display SIZE     starts an X server of the test's own (Xvfb, SIZE
#                           as above, on a random free display number,
#                           five tries), waits until it answers and points
#                           DISPLAY at it, for a test that stops the
#                           display under the game; the functions below
#                           then serve in the test script itself.
#   vd_stop_display         stops it (nothing once it is stopped).
#
# On the display (inside SCRIPT):
# Every wait below is measured on the clock, not counted in tries (on a
# loaded machine each try of a tool costs far more than its pause), and
# says on a line how long it took.
#   vd_start_wm             starts the window manager VD_WINDOW_MANAGER
#                           names (openbox unless set; fluxbox) and waits
#                           up to 20 s until it owns the display, starting
#                           it again if it ends first; with
#                           VD_WINDOW_MANAGER=none it starts none, and the
#                           walk runs on a bare display (as xvfb-run gives,
#                           or a kiosk), where the game makes its window
#                           cover the display itself.
#   vd_start_game GAME      waits up to 20 s for the display to answer,
#                           then starts the game in the background ($pid,
#                           $log), with the SDL_AUDIODRIVER and
#                           SDL_DISKAUDIOFILE it was called with.
#   vd_wait_window          waits up to 60 s for the game's window (the game
#                           loads its data set first: a sanitizer build
#                           takes 4 s on an idle machine, many more on a
#                           loaded one); its id is then in $vd_window. A
#                           game that ends first fails the wait at once,
#                           unless it found no display while the display
#                           answers: it is started again, twice at most.
#   fail TEXT               prints TEXT and the game's log, kills the game
#                           and the window manager, ends with code 1; a
#                           walk that reads the screen through dumps
#                           (\$dump) into an output folder (\$OUTPUT) keeps
#                           the last one there as failed.xwd.
#   vd_wait_end TENTHS TEXT waits up to TENTHS tenths of a second for the
#                           game to end, else fails with TEXT; its exit code
#                           is then in $code, the tenths it took in $waited.
#   vd_wait_end_moving STALL OUTER TEXT
#                           waits for the game to end while it moves (its
#                           processor time grows, or its log): fails with
#                           TEXT and the limit that ran out once nothing
#                           moved for STALL tenths of a second, or OUTER
#                           tenths after the call (set both for a machine
#                           four times over its cores); $code and $waited
#                           as vd_wait_end.
#   vd_close_game           asks the game to close (SIGTERM, which SDL turns
#                           into its quit event, as a window manager's close
#                           does) and expects code 0 within 30 s (a sanitizer
#                           build on a loaded machine is slow to tear down).
#   vd_limit TENTHS, vd_over
#                           the clock of a wait of the script's own:
#                           vd_limit starts one of TENTHS tenths of a
#                           second (cut at the run's deadline); vd_over is
#                           true once it has run out, and sets $waited to
#                           the tenths taken, and $vd_cut to what a failure
#                           adds when the deadline cut the wait short.
#   vd_seconds TENTHS       the tenths as seconds, "12.3".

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
  if [ -n "${VD_TIME_LIMIT:-}" ]; then
    vd_now
    VD_DEADLINE=$((vd_clock + VD_TIME_LIMIT * 100))
    export VD_DEADLINE
  fi
}

vd_cleanup() {
  rm -rf "$vd_work"
  [ "$1" -ne 0 ] || rm -f "$VD_GAME_LOG"
}

# The clock, in hundredths of a second since the machine started, read from
# /proc/uptime by the shell itself (no process to start).
vd_now() {
  read -r vd_uptime vd_idle < /proc/uptime
  vd_clock=$((${vd_uptime%.*} * 100 + 1${vd_uptime#*.} - 100))
}

vd_limit() {
  vd_now
  vd_began=$vd_clock
  vd_end=$((vd_clock + $1 * 10))
  vd_cut=""
  if [ -n "${VD_DEADLINE:-}" ] && [ "$VD_DEADLINE" -lt "$vd_end" ]; then
    vd_end=$VD_DEADLINE
    vd_cut=" (cut short: the test's own limit of ${VD_TIME_LIMIT} s, below its CTest limit, ran out)"
  fi
}

vd_over() {
  vd_now
  waited=$(((vd_clock - vd_began) / 10))
  [ "$vd_clock" -ge "$vd_end" ]
}

vd_seconds() {
  echo "$(($1 / 10)).$(($1 % 10))"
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

vd_server=""
vd_own_display() {
  for attempt in 1 2 3 4 5; do
    display=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 800))
    Xvfb ":$display" -screen 0 "${1}x24" -nolisten tcp > "$vd_work/xvfb.log" 2>&1 &
    vd_server=$!
    export DISPLAY=":$display"
    vd_limit 100
    while kill -0 "$vd_server" 2> /dev/null && ! xdotool getdisplaygeometry > /dev/null 2>&1 && ! vd_over; do
      sleep 0.1
    done
    xdotool getdisplaygeometry > /dev/null 2>&1 && return 0
    kill "$vd_server" 2> /dev/null || true
    vd_server=""
  done
  cat "$vd_work/xvfb.log"
  echo "no X server could start"
  exit 1
}

vd_stop_display() {
  [ -z "$vd_server" ] || { kill "$vd_server" 2> /dev/null || true; wait "$vd_server" 2> /dev/null || true; }
  vd_server=""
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
  vd_manager=${VD_WINDOW_MANAGER:-openbox}
  if [ "$vd_manager" = none ]; then
    echo "no window manager on the display"
    return 0
  fi
  # The window manager owns the display once it has set its supporting window.
  # On a loaded machine openbox can take seconds to get there, and now and
  # then it gives up on a display that is still settling: it gets up to 20 s,
  # and is started again (three tries) when it has ended without owning it.
  starts=0
  wm=""
  vd_limit 200
  until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; do
    if [ -z "$wm" ] || ! kill -0 "$wm" 2> /dev/null; then
      starts=$((starts + 1))
      if [ $starts -gt 3 ]; then
        cat "$XDG_RUNTIME_DIR/wm.log" 2> /dev/null
        fail "$vd_manager ended three times without owning the display"
      fi
      case $vd_manager in
        openbox) openbox --sm-disable >> "$XDG_RUNTIME_DIR/wm.log" 2>&1 & ;;
        # Its own settings in the run's folder, none of the user's. Left to
        # its first-run settings, fluxbox asks fbsetbg for a wallpaper, which
        # with no wallpaper tool installed puts up a message window
        # (xmessage) in the middle of the display, a while after the manager
        # came: over the game's window, in the dumps that read it. The
        # overlay (which fluxbox keeps as it is) tells it never to run it.
        fluxbox)
          mkdir -p "$XDG_RUNTIME_DIR/.fluxbox"
          [ -f "$XDG_RUNTIME_DIR/.fluxbox/overlay" ] || echo "background: unset" > "$XDG_RUNTIME_DIR/.fluxbox/overlay"
          HOME=$XDG_RUNTIME_DIR fluxbox >> "$XDG_RUNTIME_DIR/wm.log" 2>&1 &
          ;;
        *) HOME=$XDG_RUNTIME_DIR "$vd_manager" >> "$XDG_RUNTIME_DIR/wm.log" 2>&1 & ;;
      esac
      wm=$!
    fi
    if vd_over; then
      cat "$XDG_RUNTIME_DIR/wm.log" 2> /dev/null
      fail "$vd_manager did not own the display within $(vd_seconds $waited) s$vd_cut"
    fi
    sleep 0.1
  done
  vd_over || true
  echo "$vd_manager owns the display after $(vd_seconds $waited) s"
}

vd_start_game() {
  # The display answers first: a game started on a server still settling
  # ends at once with "no display found", which says nothing of the test.
  vd_limit 200
  until xdotool getdisplaygeometry > /dev/null 2>&1; do
    if vd_over; then
      cat "$XDG_RUNTIME_DIR/xvfb.log" 2> /dev/null
      fail "the display $DISPLAY did not answer within $(vd_seconds $waited) s$vd_cut"
    fi
    sleep 0.1
  done
  vd_game=$1 vd_audio=${SDL_AUDIODRIVER:-dummy} vd_disk_audio=${SDL_DISKAUDIOFILE:-}
  vd_starts=1
  vd_launch
}

# Starts the game of vd_start_game (again), with the audio it was given.
vd_launch() {
  if [ -n "$vd_disk_audio" ]; then
    SDL_AUDIODRIVER=$vd_audio SDL_DISKAUDIOFILE=$vd_disk_audio "$vd_game" > "$log" 2>&1 &
  else
    SDL_AUDIODRIVER=$vd_audio "$vd_game" > "$log" 2>&1 &
  fi
  pid=$!
}

vd_wait_window() {
  # xdotool's search walks the window tree and stops with an X error
  # (BadWindow) when a window goes away under it, which happens while the
  # game and the window manager make and drop windows: search again until
  # the window is there.
  vd_limit 600
  while :; do
    vd_window=$(xdotool search --name "Tessaline" 2> /dev/null | head -n 1)
    [ -n "$vd_window" ] && break
    if ! kill -0 "$pid" 2> /dev/null; then
      code=0
      wait "$pid" || code=$?
      # On a loaded machine the X server now and then refuses a connection
      # (the game's "no display found") a moment after it answered
      # xdotool: while the display still answers, the game is started
      # again, twice at most, and the run says so.
      if [ $code -eq 255 ] && [ "${vd_starts:-3}" -lt 3 ] && grep -q "no display found" "$log" &&
        xdotool getdisplaygeometry > /dev/null 2>&1; then
        echo "the game found no display although the display answers (start $vd_starts: $(head -n 1 "$log")): started again"
        vd_starts=$((vd_starts + 1))
        vd_launch
        continue
      fi
      fail "the game ended with code $code before its window appeared"
    fi
    vd_over && fail "no game window appeared within $(vd_seconds $waited) s$vd_cut"
    sleep 0.1
  done
  vd_over || true
  echo "the game's window appeared after $(vd_seconds $waited) s"
}

vd_wait_end() {
  vd_limit "$1"
  while kill -0 "$pid" 2> /dev/null; do
    vd_over && fail "$2$vd_cut"
    sleep 0.1
  done
  vd_over || true
  code=0
  wait "$pid" || code=$?
}

# The processor time of process $1 so far, in clock ticks (user and
# system: the 14th and 15th fields of its stat, counted after its name,
# which may hold blanks); empty once it is gone.
vd_processor_ticks() {
  sed -n 's/.*) //p' "/proc/$1/stat" 2> /dev/null | awk '{ print $12 + $13 }'
}

vd_wait_end_moving() {
  vd_limit "$2"
  vd_moved=$vd_clock
  vd_worked=
  vd_said=
  while kill -0 "$pid" 2> /dev/null; do
    vd_over && fail "$3: still running at the outer limit of $(vd_seconds $2) s$vd_cut"
    working=$(vd_processor_ticks "$pid")
    saying=$(wc -c < "$log" 2> /dev/null || true)
    if [ "$working" != "$vd_worked" ] || [ "$saying" != "$vd_said" ]; then
      vd_moved=$vd_clock
      vd_worked=$working
      vd_said=$saying
    elif [ $((vd_clock - vd_moved)) -ge $(($1 * 10)) ]; then
      fail "$3: nothing moved for $(vd_seconds $1) s (no processor time, no output) after $(vd_seconds $waited) s"
    fi
    sleep 0.1
  done
  vd_over || true
  code=0
  wait "$pid" || code=$?
}

vd_close_game() {
  kill -TERM "$pid"
  vd_wait_end 300 "the game did not end within 30 s of the close request"
  [ $code -eq 0 ] || fail "the game ended with code $code"
  echo "the game ended $(vd_seconds $waited) s after the close request"
  [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
}
