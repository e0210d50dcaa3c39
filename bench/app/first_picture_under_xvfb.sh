#!/bin/sh
# A player's first start after the data build, and the main menu at rest,
# on a virtual X display of 800x600 (Xvfb, 24 bits, black root, openbox,
# SDL's dummy audio driver), over a copy of the assembled game folder with
# no player and no settings (its caches as the data build made them, file
# times kept).
#   1. First picture: the game is started on two processors (taskset -c
#      CORES, default 0,1, as on a two-core machine) and the display is
#      dumped (xwd, read by xwd_probe) until a point of a grid over the
#      screen is not black: the first slide. Printed: the time from the start to the first picture,
#      and the processor time the game had used by then (user + system, all
#      threads, from /proc), which other work on a shared machine does not
#      swell; then the same for the main menu. Goal: the first picture
#      within 2 s. RUNS starts (default 3) are made, each from a fresh copy.
#   2. The main menu at rest: the game is started once more, under strace
#      watching only the main thread's sleeps (seccomp filter: no other
#      call stops), and left alone in the main menu for SECONDS_AT_REST
#      (default 20) once the menu is up. The main loop sleeps until the
#      next update is due, so the time from the end of one sleep to the
#      start of the next is the work of one pass (update, draw, present,
#      events): printed are the passes, their median, 99th percentile and
#      worst in milliseconds (wall time).
#   3. A plain installed start: the game's build tree installed into a
#      scratch prefix (cmake --install, which keeps file times to the
#      second), started as a player with no settings, under strace watching
#      its reads of files, until its first picture. Printed: the bytes it
#      read from files by then, of them the picture caches and faces it
#      opened (what the first screen draws), the executable and archives
#      (their directories, looked for at the start), and the rest (settings,
#      side files; the system's own files, libraries and X locale tables, are
#      printed apart and not counted); and the records checked, sources
#      and sounds read (a start of the data build's caches reads none).
#      Goal: the bytes read at most the caches and faces, the directories
#      and 64 KiB for the rest. Skipped when the game's folder is no build
#      tree.
# Usage: [CORES=2,3] bench/app/first_picture_under_xvfb.sh [GAME [XWD_PROBE]]
#   CORES: the processors the first starts run on (a taskset list, default
#   0,1): two that other work leaves alone give the truest figure.
#   GAME: the game executable beside its assembled game folder (default
#   build-bench/tessaline, made by `make bench`); XWD_PROBE: the dump reader
#   (default bench/xwd_probe beside the game).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build-bench/tessaline}
probe=${2:-$(dirname "$game")/bench/xwd_probe}
[ -x "$game" ] || { echo "no game executable at $game (run make bench first)"; exit 1; }
[ -d "$(dirname "$game")/Data" ] || { echo "no assembled game folder beside $game"; exit 1; }
[ -x "$probe" ] || { echo "no xwd_probe at $probe (run make bench first)"; exit 1; }
. "$here/tests/app/virtual_display.sh"
vd_setup xdotool openbox xprop xwd taskset strace
export HOME="$vd_work"
export SOURCE="$game" PROBE="$probe" RUNS="${RUNS:-3}" SECONDS_AT_REST="${SECONDS_AT_REST:-20}" CORES="${CORES:-0,1}"
taskset -c "$CORES" true 2> /dev/null || { echo "CORES=$CORES is no list of processors of this machine"; exit 1; }
unset TESSALINE_TEST_PATTERN
# The installed game of the same build tree (step 3).
INSTALLED=""
if [ -f "$(dirname "$game")/cmake_install.cmake" ]; then
  if cmake --install "$(dirname "$game")" --prefix "$vd_work/installed" > "$vd_work/install.log" 2>&1; then
    INSTALLED=$vd_work/installed/bin/caskwel-tessaline
  else
    echo "the build tree does not install:"
    tail -n 5 "$vd_work/install.log"
  fi
fi
export INSTALLED

# A black root: the first picture is the first point that is not black.
VD_SERVER_ARGS=-br
vd_run 800x600 first_picture_under_xvfb '
  set -eu
  . "$VD_LIB"
  . "$VD_WALK"
  vd_start_wm
  ticks=$(getconf CLK_TCK)
  now() { date +%s%N; }
  # Processor seconds (user + system, all threads) of the game so far.
  cpu_seconds() { awk -v t="$ticks" "{ printf \"%.2f\", (\$14 + \$15) / t }" "/proc/$1/stat"; }
  # A fresh copy of the game folder as the data build left it.
  fresh_copy() {
    rm -rf "$XDG_RUNTIME_DIR/game"
    mkdir -p "$XDG_RUNTIME_DIR/game"
    cp -a "$(dirname "$SOURCE")/Data" "$XDG_RUNTIME_DIR/game/Data"
    cp "$SOURCE" "$XDG_RUNTIME_DIR/game/"
    rm -f "$XDG_RUNTIME_DIR/game/Stats.dat" "$XDG_RUNTIME_DIR/game"/*.CFG
    copy="$XDG_RUNTIME_DIR/game/$(basename "$SOURCE")"
  }
  # Points every 40 pixels over the screen.
  grid=$(awk "BEGIN { for (y = 20; y < 600; y += 40) for (x = 20; x < 800; x += 40) printf \" %d,%d\", x, y }")
  # A point of the grid is not black, the main menu is up (dumps).
  first_lit() { dump && "$PROBE" "$dump" $grid | tail -n +2 | grep -qv "^black$"; }
  menu_now() { dump && is_menu; }
  # until_seen TEST: polls until TEST holds (at most 120 s).
  until_seen() {
    deadline=$(( $(date +%s) + 120 ))
    until "$@"; do
      [ "$(date +%s)" -lt $deadline ] || fail "not seen within 120 s: $*"
      sleep 0.02
    done
  }
  close_game() {
    kill -TERM "$pid" 2> /dev/null || true
    waited=0
    while kill -0 "$pid" 2> /dev/null && [ $waited -lt 150 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=""
  }

  echo "load average at the start: $(cut -d " " -f 1-3 /proc/loadavg)"
  echo "first start on processors $CORES (taskset -c $CORES), from a fresh copy each:"
  run=1
  while [ $run -le "$RUNS" ]; do
    fresh_copy
    sleep 2  # the case-blind name lookup trusts a folder only a while after it changed
    start=$(now)
    (cd "$(dirname "$copy")" && exec taskset -c "$CORES" "$copy") > "$log" 2>&1 &
    pid=$!
    until_seen first_lit
    picture=$(now)
    picture_cpu=$(cpu_seconds "$pid")
    until_seen menu_now
    menu=$(now)
    menu_cpu=$(cpu_seconds "$pid")
    close_game
    echo "$run $start $picture $picture_cpu $menu $menu_cpu" | awk "{
      printf \"  run %d: first picture %5.2f s (processor %5.2f s), main menu %5.2f s (processor %5.2f s)\n\",
        \$1, (\$3 - \$2) / 1e9, \$4, (\$5 - \$2) / 1e9, \$6 }"
    run=$((run + 1))
  done

  echo "the main menu at rest for $SECONDS_AT_REST s (the main thread'"'"'s passes between its sleeps):"
  fresh_copy
  trace=$XDG_RUNTIME_DIR/sleeps.txt
  (cd "$(dirname "$copy")" && exec strace -f --seccomp-bpf -ttt -T -e trace=clock_nanosleep,nanosleep -o "$trace" \
    "$copy") > "$log" 2>&1 &
  pid=$!
  until_seen menu_now
  # The game itself is strace'"'"'s child; its main thread has its process id.
  main=$(pgrep -P "$pid" | head -n 1)
  [ -n "$main" ] || fail "no game process under strace"
  sleep 2
  from=$(now)
  sleep "$SECONDS_AT_REST"
  to=$(now)
  kill -TERM "$main" 2> /dev/null || true
  close_game
  # Each sleep of the main thread: its start (the line that opens the call)
  # and its length (<seconds> where the call ends, on the same line or on
  # the "resumed" one).
  awk -v main="$main" -v from="$from" -v to="$to" "
    \$1 != main { next }
    { t = \$2 * 1e9 }
    /nanosleep\\(/ && !/resumed>/ { entry = t }
    /<[0-9.]+>\$/ && !/unfinished/ {
      length_ns = substr(\$NF, 2, length(\$NF) - 2) * 1e9
      if (woke && entry >= from && entry <= to) { n++; d[n] = (entry - woke) / 1e6 }
      woke = entry + length_ns
    }
    END {
      if (n == 0) { print \"  no passes seen\"; exit 1 }
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (d[j] < d[i]) { x = d[i]; d[i] = d[j]; d[j] = x }
      p99 = int(n * 0.99); if (p99 < 1) p99 = 1
      printf \"  %d passes: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\\n\", n, d[int((n + 1) / 2)], d[p99], d[n]
    }" "$trace"

  echo "a plain installed start, to its first picture (reads of files):"
  if [ -z "$INSTALLED" ]; then
    echo "  skipped: no installed game"
  else
    home=$XDG_RUNTIME_DIR/installed-home
    reads=$XDG_RUNTIME_DIR/installed-reads.txt
    rm -rf "$home"
    mkdir -p "$home"
    (cd "$home" && HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
      exec strace -f -ttt -y -e trace=read,pread64 -o "$reads" "$INSTALLED") > "$log" 2>&1 &
    pid=$!
    until_seen first_lit
    picture=$(now)
    main=$(pgrep -P "$pid" | head -n 1)
    [ -n "$main" ] && kill -TERM "$main" 2> /dev/null || true
    close_game
    folder=$(dirname "$(readlink -f "$INSTALLED")")
    # Each read up to the picture, by the file it read (a call cut in two by
    # another thread names its file where it starts).
    awk -v until="$picture" -v folder="$folder/" -v home="$home/" "
      { t = \$2 * 1e9 }
      t > until { next }
      /<unfinished/ && match(\$0, /(pread64|read)\\([0-9]+</) { x = substr(\$0, RSTART + RLENGTH); open[\$1] = substr(x, 1, index(x, \">\") - 1); next }
      / = [0-9]+/ {
        if (/resumed>/) file = open[\$1]
        else if (match(\$0, /(pread64|read)\\([0-9]+</)) { x = substr(\$0, RSTART + RLENGTH); file = substr(x, 1, index(x, \">\") - 1) }
        else next
        if (substr(file, 1, 1) != \"/\") next
        n = \$NF + 0
        # Files of the system (libraries, the X locale tables) are no part of the game.
        if (index(file, folder) != 1 && index(file, home) != 1) { sysbytes += n; next }
        total += n
        if (file ~ /\\.made-from\$/) { records[file] = 1; other += n }
        else if (index(file, folder \"Data/Cache/\") == 1 || index(file, folder \"Data/Resources/Fonts/\") == 1) drawn += n
        else if (file == folder \"tessaline\" || tolower(file) ~ /\\.zip\$/) dirs += n
        else {
          other += n
          rest[file] += n
          if (tolower(file) ~ /\\.(png|tga|jpg)\$/) sources[file] = 1
          if (tolower(file) ~ /\\.(wav|ogg)\$/) sounds[file] = 1
        }
      }
      END {
        for (f in records) nr++; for (f in sources) ns++; for (f in sounds) nw++
        for (f in rest) if (rest[f] > most) { most = rest[f]; largest = f }
        printf \"  %.0f bytes read of the game'"'"'s and the player'"'"'s files: %.0f of picture caches and faces, %.0f of the executable and archives, %.0f else (and %.0f of the system'"'"'s)\\n\", total, drawn, dirs, other, sysbytes
        if (most > 0) printf \"  the largest else: %s, %.0f bytes\\n\", largest, most
        printf \"  records checked: %d, source pictures read: %d, sounds read: %d (goal: 0 each)\\n\", nr, ns, nw
        budget = drawn + dirs + 65536
        printf \"  bytes read / (caches and faces + directories + 64 KiB): %.2f (goal: at most 1): %s\\n\", total / budget, (total <= budget && nr + ns + nw == 0) ? \"holds\" : \"FAILS\"
      }" "$reads"
  fi
  kill $wm 2> /dev/null || true
'
