#!/bin/sh
# The game's work per frame in play, traced for 60 s on a virtual X display
# of 1280x800 (Xvfb, 24 bits, openbox, SDL's dummy audio driver), beside
# LBreakout2's processor time over the same length of play.
#
# The game starts from a copy of the assembled game folder with no player
# and no settings, as a new player's first start, and walks to a game at
# check point 1 as bench/app/cpu_time_vs_lbreakout2.sh does (each step
# awaited on the screen). A frame-time trace (build-bench/bench/
# libframe_trace.so, loaded with LD_PRELOAD; the game itself carries no
# trace) then records every frame of 60 s of play, in which a click every
# second launches the ball the ship holds (or closes a tutorial page) at
# points across the field, which also moves the ship. The work of a frame
# is the main thread's processor time from one present to the next: the
# updates, the drawing and the present, without the fixed time step's
# waits. The script prints the median, the 99th percentile and the worst
# work per frame (goal: worst within 4 ms on an unloaded machine), the
# frames traced, and the processor time of the whole game process over the
# minute. Then the five worst frames: when in the minute they ended, their
# work and wall time, and the files the game opened in them (the trace
# notes every file opened while it runs: a file read in play shows beside
# the frame it slowed), and a count of all files opened in play.
#
# The peer, LBreakout2 (Debian's package, installed with apt when missing),
# runs for the same 60 s: its processor time over them is printed beside
# the game's (user + system, all threads, from /proc). The peer is started
# into play from its menu with the keys Down Return Down Down Return ("Local
# Game", "Start Original Set"; Return alone highlights nothing and leaves
# it on its menu), and like the game gets a click every second at points
# across its window, which launches its ball. PEER_KEYS overrides the keys
# sent (PEER_KEYS="" leaves it on its menu, unclicked); the line says
# which. With KEEP_TRACE the display at the end of the peer's minute is
# kept there too (peer.xwd), to see that it was still in play.
#
# Usage: bench/app/frame_work_under_xvfb.sh [GAME [XWD_PROBE [TRACE]]]
#   GAME: the game executable beside its assembled game folder (default
#   build-bench/tessaline, made by `make bench`); the game runs from a copy.
#   XWD_PROBE: the dump reader (default bench/xwd_probe beside the game).
#   TRACE: the trace library (default bench/libframe_trace.so beside it).
#   SECONDS_OF_PLAY overrides the 60 s; CORES (for example 2,3) pins the
#   game and the peer with taskset; KEEP_TRACE names a folder the trace
#   (frames.txt, frames.txt.opens) is copied into.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build-bench/tessaline}
probe=${2:-$(dirname "$game")/bench/xwd_probe}
trace=${3:-$(dirname "$game")/bench/libframe_trace.so}
seconds=${SECONDS_OF_PLAY:-60}
[ -x "$game" ] || { echo "no game executable at $game (run make bench first)"; exit 1; }
[ -d "$(dirname "$game")/Data" ] || { echo "no assembled game folder beside $game"; exit 1; }
[ -x "$probe" ] || { echo "no xwd_probe at $probe (run make bench first)"; exit 1; }
[ -f "$trace" ] || { echo "no frame trace library at $trace (run make bench first)"; exit 1; }
if ! command -v lbreakout2 > /dev/null && [ ! -x /usr/games/lbreakout2 ]; then
  echo "installing the benchmark peer lbreakout2"
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y lbreakout2 > /dev/null; else sudo apt-get install -y lbreakout2 > /dev/null; fi
fi
peer=$(command -v lbreakout2 || echo /usr/games/lbreakout2)
. "$here/tests/app/virtual_display.sh"
vd_setup xdotool openbox xprop xwd
export HOME="$vd_work"
copy=$(vd_copy_game "$game")
rm -f "$(dirname "$copy")/Stats.dat" "$(dirname "$copy")"/*.CFG
pin=""
[ -n "${CORES:-}" ] && pin="taskset -c $CORES"
export GAME="$copy" PEER="$peer" PROBE="$probe" TRACE="$(cd "$(dirname "$trace")" && pwd)/$(basename "$trace")"
export SECONDS_OF_PLAY="$seconds" PIN="$pin" PEER_KEYS="${PEER_KEYS-Down Return Down Down Return}" KEEP_TRACE="${KEEP_TRACE:-}"
unset TESSALINE_TEST_PATTERN

vd_run 1280x800 frame_work_under_xvfb '
  set -eu
  . "$VD_LIB"
  . "$VD_WALK"
  said() { :; }
  vd_start_wm
  ticks=$(getconf CLK_TCK)
  cpu() { awk "{ print \$14 + \$15 }" "/proc/$1/stat"; }
  seconds_of() { echo "$1 $2 $ticks" | awk "{ printf \"%.2f\", (\$2 - \$1) / \$3 }"; }
  wait_window() {
    tries=0
    until xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; do
      tries=$((tries + 1)); [ $tries -gt 600 ] && fail "no window \"$1\" within 60 s"
      sleep 0.1
    done
  }
  geometry() {
    window=$(xdotool search --onlyvisible --name "Tessaline" 2> /dev/null | head -n 1)
    [ -n "$window" ] || fail "the game window is gone"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    placement="$X $Y $WIDTH $HEIGHT"
  }
  points() {
    echo "$placement $1 $2 $3 $4" | awk "{ s = \$3 / 800 < \$4 / 600 ? \$3 / 800 : \$4 / 600
      ox = \$1 + (\$3 - 800 * s) / 2; oy = \$2 + (\$4 - 600 * s) / 2
      for (y = \$7; y <= \$8; y += 2) for (x = \$5; x <= \$6; x += 2) printf \" %d,%d\", ox + x * s, oy + y * s }"
  }
  at() { points "$1" "$1" "$2" "$2"; }
  click() {
    geometry
    xdotool mousemove $(at $1 $2 | tr "," " ")
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
  }
  start_game() {
    geometry
    await "main menu" is_menu
    press 720 202 "Select Player" title 345 455 256 268
    press 400 329 "New Player" title 345 455 236 248
    xdotool type --delay 100 "Bench"
    sleep 0.3
    press 368 349 "Select Player with the new player" title 345 455 240 252
    press 400 275 "New Game Options" title 330 470 68 78
    press 220 218 "a game at check point 1" is_game
  }
  play() {
    geometry
    end=$(( $(date +%s) + SECONDS_OF_PLAY ))
    x=150
    while [ "$(date +%s)" -lt "$end" ]; do
      xdotool mousemove $(at $x 450 | tr "," " ") click 1
      x=$(( x >= 550 ? 150 : x + 100 ))
      sleep 1
    done
  }

  # ---- The game ----
  folder=$(dirname "$GAME")
  out="$XDG_RUNTIME_DIR/frames.txt"
  rm -f "$out"
  (cd "$folder" && FRAME_TRACE_OUT="$out" LD_PRELOAD="$TRACE" exec $PIN "$GAME") > "$log" 2>&1 &
  pid=$!
  wait_window "Tessaline"
  start_game
  before=$(cpu $pid)
  kill -USR1 $pid
  play
  kill -USR2 $pid
  after=$(cpu $pid)
  tries=0
  until [ -s "$out" ]; do
    tries=$((tries + 1)); [ $tries -gt 100 ] && fail "the frame trace was not written"
    sleep 0.1
  done
  dump
  state="in play"
  is_game || state="no longer in play at the end"
  kill $pid 2> /dev/null || true
  wait $pid 2> /dev/null || true
  pid=""
  game_seconds=$(seconds_of "$before" "$after")

  # ---- The peer ----
  "$PEER" > "$XDG_RUNTIME_DIR/peer.log" 2>&1 &
  peer=$!
  [ -n "$PIN" ] && taskset -pc "${PIN#taskset -c }" $peer > /dev/null
  wait_window "LBreakout2" || { cat "$XDG_RUNTIME_DIR/peer.log"; exit 1; }
  sleep 2
  peer_state="on its menu"
  if [ -n "$PEER_KEYS" ]; then
    pw=$(xdotool search --onlyvisible --name "LBreakout2" | head -n 1)
    for k in $PEER_KEYS; do
      xdotool windowactivate --sync "$pw" key "$k" 2> /dev/null || xdotool key "$k"
      sleep 1
    done
    peer_state="after the keys $PEER_KEYS"
  fi
  pbefore=$(cpu $peer)
  if [ -n "$PEER_KEYS" ]; then
    end=$(( $(date +%s) + SECONDS_OF_PLAY ))
    x=100
    while [ "$(date +%s)" -lt "$end" ]; do
      xdotool mousemove --window "$pw" $x 300 click 1 2> /dev/null || true
      x=$(( x >= 500 ? 100 : x + 100 ))
      sleep 1
    done
  else
    sleep "$SECONDS_OF_PLAY"
  fi
  pafter=$(cpu $peer)
  [ -n "$KEEP_TRACE" ] && xwd -root -silent > "$KEEP_TRACE/peer.xwd" 2> /dev/null || true
  kill $peer 2> /dev/null || true
  wait $peer 2> /dev/null || true
  peer_seconds=$(seconds_of "$pbefore" "$pafter")

  # ---- The figures ----
  frames=$(wc -l < "$out")
  sort -n -k1,1 "$out" | awk -v frames="$frames" -v game="$game_seconds" -v peer="$peer_seconds" \
      -v state="$state" -v pstate="$peer_state" -v secs="$SECONDS_OF_PLAY" "
    { work[NR] = \$1 / 1000 }
    END {
      median = work[int((NR + 1) / 2)]
      p99 = work[int(NR * 0.99) > 0 ? int(NR * 0.99) : 1]
      worst = work[NR]
      printf \"game work per frame over %d s (%d frames, %s): median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n\", secs, frames, state, median, p99, worst
      printf \"processor time over %d s: game %.2f s, LBreakout2 %.2f s (%s), game/peer %.2f\n\", secs, game, peer, pstate, (peer > 0 ? game / peer : 0)
    }"
  # On a loaded machine the game loses the processor now and then; the
  # pass after such a wait runs the updates of the time it lost (the fixed
  # step catches up), so its work grows with the wait. The same figures
  # over the frames that were not held up: this frame and the one before
  # each within 20 ms of the present before them.
  awk "NR > 1 && \$2 <= 20000 && last <= 20000 { print \$1 } { last = \$2 }" "$out" | sort -n | awk "
    { work[NR] = \$1 / 1000 }
    END {
      if (NR == 0) { print \"frames not held up: none\"; exit }
      p99 = work[int(NR * 0.99) > 0 ? int(NR * 0.99) : 1]
      printf \"frames not held up (%d): median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n\", NR, work[int((NR + 1) / 2)], p99, work[NR]
    }"
  opens="$out.opens"
  [ -f "$opens" ] || : > "$opens"
  echo "files opened in play: $(wc -l < "$opens") ($(awk "\$2 == \"main\"" "$opens" | wc -l) by the main thread)"
  awk "{ print NR - 1, \$0 }" "$out" | sort -n -r -k2,2 | head -n 5 | while read -r index work wall end; do
    files=$(awk -v f="$index" "\$1 == f { line = \$0; sub(/^[0-9]+ /, \"\", line); sub(/ /, \":\", line); print line }" "$opens" |
      head -n 5 | tr "\n" ";" | sed "s/;\$//; s/;/; /g")
    echo "$index $work $wall $end" | awk -v files="${files:-none}" "{
      printf \"  worst: frame %d at %.1f s: work %.2f ms, wall %.2f ms; files opened: %s\n\", \$1, \$4 / 1000, \$2 / 1000, \$3 / 1000, files }"
  done
  if [ -n "$KEEP_TRACE" ]; then cp "$out" "$opens" "$KEEP_TRACE"/; fi
  kill $wm 2> /dev/null || true
'
