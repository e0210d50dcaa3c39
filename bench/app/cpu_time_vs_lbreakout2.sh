#!/bin/sh
# Processor time of the game in play against a benchmark peer, LBreakout2
# (Debian's package, installed with apt when missing), on one virtual X
# display of 1280x800 (Xvfb, 24 bits, openbox, SDL's dummy audio driver):
# the peer sits on its menu, the game plays a started game. Each game run
# starts from a copy of the assembled game folder with no player and no
# settings, as a new player's first start: the main menu, "Play Game", "New
# Player" (a name, "Save"), the player, "New Game Options" and check point
# 1, each step awaited on the screen (xwd dumps read by xwd_probe). In the
# game a click every second launches the ball the ship holds (or closes a
# tutorial page) at points across the field, which also moves the ship; the
# game is checked to be still in play at the end of the run.
# Each run lasts 20 s; the processor time of the process (user + system,
# all its threads, from /proc) is taken over those 20 s. For each SDL
# renderer (OpenGL, software) the peer runs once and the game twice, full
# screen (as it starts) and windowed (Alt+Enter once the game is up), and
# the ratio game / peer is printed. Goal: at most 1.2 in every line.
#
# Usage: bench/app/cpu_time_vs_lbreakout2.sh [GAME [XWD_PROBE]]
#   GAME: the game executable beside its assembled game folder (default
#   build-bench/tessaline, made by `make bench`); the game runs from a copy.
#   XWD_PROBE: the dump reader (default bench/xwd_probe beside the game).
#   SECONDS_PER_RUN overrides the 20 s.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build-bench/tessaline}
probe=${2:-$(dirname "$game")/bench/xwd_probe}
seconds=${SECONDS_PER_RUN:-20}
[ -x "$game" ] || { echo "no game executable at $game (run make bench first)"; exit 1; }
[ -d "$(dirname "$game")/Data" ] || { echo "no assembled game folder beside $game"; exit 1; }
[ -x "$probe" ] || { echo "no xwd_probe at $probe (run make bench first)"; exit 1; }
if ! command -v lbreakout2 > /dev/null && [ ! -x /usr/games/lbreakout2 ]; then
  echo "installing the benchmark peer lbreakout2"
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y lbreakout2 > /dev/null; else sudo apt-get install -y lbreakout2 > /dev/null; fi
fi
peer=$(command -v lbreakout2 || echo /usr/games/lbreakout2)
. "$here/tests/app/virtual_display.sh"
vd_setup xdotool openbox xprop xwd
export HOME="$vd_work"
# The game writes settings, its player file and caches beside itself: a
# copy, times kept, so its caches stay current.
copy=$(vd_copy_game "$game")
rm -f "$(dirname "$copy")/Stats.dat" "$(dirname "$copy")"/*.CFG
export GAME="$copy" PEER="$peer" PROBE="$probe" SECONDS_PER_RUN="$seconds"
unset TESSALINE_TEST_PATTERN

vd_run 1280x800 cpu_time_vs_lbreakout2 '
  set -eu
  . "$VD_LIB"
  . "$VD_WALK"
  # The walk is told in the ratios only.
  said() { :; }
  vd_start_wm
  ticks=$(getconf CLK_TCK)
  # Processor ticks (user + system) of a process so far.
  cpu() { awk "{ print \$14 + \$15 }" "/proc/$1/stat"; }
  wait_window() {
    tries=0
    until xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; do
      tries=$((tries + 1)); [ $tries -gt 600 ] && fail "no window \"$1\" within 60 s"
      sleep 0.1
    done
  }
  # Seconds of processor time over the run, as a decimal.
  measure() {
    of=$1; shift
    before=$(cpu "$of")
    "$@"
    after=$(cpu "$of")
    echo "$before $after $ticks" | awk "{ printf \"%.2f\", (\$2 - \$1) / \$3 }"
  }
  idle() { sleep "$SECONDS_PER_RUN"; }

  # ---- The game on the screen ----
  # The picture (800x600) is scaled into the window between black bars:
  # where picture point X,Y lies on the display.
  geometry() {
    window=$(xdotool search --onlyvisible --name "Tessaline" 2> /dev/null | head -n 1)
    [ -n "$window" ] || fail "the game window is gone"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    placement="$X $Y $WIDTH $HEIGHT"
  }
  # points X1 X2 Y1 Y2: every second picture pixel of the box, on the
  # display (in place of the screen functions: light, gold, title, is_menu
  # and is_game read these).
  points() {
    echo "$placement $1 $2 $3 $4" | awk "{ s = \$3 / 800 < \$4 / 600 ? \$3 / 800 : \$4 / 600
      ox = \$1 + (\$3 - 800 * s) / 2; oy = \$2 + (\$4 - 600 * s) / 2
      for (y = \$7; y <= \$8; y += 2) for (x = \$5; x <= \$6; x += 2) printf \" %d,%d\", ox + x * s, oy + y * s }"
  }
  at() { points "$1" "$1" "$2" "$2"; }
  # click X Y: at the picture point, wherever the window stands (press
  # clicks through it).
  click() {
    geometry
    xdotool mousemove $(at $1 $2 | tr "," " ")
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
  }
  # A new player'"'"'s first game, from the main menu to check point 1.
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
  # A click every second at points across the field: the ball the ship
  # holds is launched (a tutorial page closed), the ship follows.
  play() {
    geometry
    end=$(( $(date +%s) + SECONDS_PER_RUN ))
    x=150
    while [ "$(date +%s)" -lt "$end" ]; do
      xdotool mousemove $(at $x 450 | tr "," " ") click 1
      x=$(( x >= 550 ? 150 : x + 100 ))
      sleep 1
    done
  }

  for renderer in opengl software; do
    export SDL_RENDER_DRIVER=$renderer
    "$PEER" > "$XDG_RUNTIME_DIR/peer.log" 2>&1 &
    peer=$!
    wait_window "LBreakout2" || { cat "$XDG_RUNTIME_DIR/peer.log"; exit 1; }
    sleep 2
    peer_seconds=$(measure $peer idle)
    kill $peer 2> /dev/null || true
    wait $peer 2> /dev/null || true
    for mode in "full screen" windowed; do
      folder=$(dirname "$GAME")
      rm -f "$folder/Stats.dat" "$folder"/*.CFG
      (cd "$folder" && exec "$GAME") > "$log" 2>&1 &
      pid=$!
      wait_window "Tessaline"
      start_game
      if [ "$mode" = windowed ]; then
        xdotool keydown Alt_L keydown Return keyup Return keyup Alt_L
        tries=0
        until geometry && [ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -eq 600 ]; do
          tries=$((tries + 1)); [ $tries -gt 100 ] && fail "no 800x600 window after Alt+Enter"
          sleep 0.1
        done
        sleep 2
      fi
      game_seconds=$(measure $pid play)
      dump
      state="in play"
      is_game || state="no longer in play at the end"
      kill $pid 2> /dev/null || true
      wait $pid 2> /dev/null || true
      pid=""
      echo "$renderer|$mode|$game_seconds|$peer_seconds|$state" | awk -F"|" "{
        printf \"%-8s %-11s  game %6.2f s  peer %6.2f s  game/peer %5.2f  (%s)\n\", \$1, \$2, \$3, \$4, (\$4 > 0 ? \$3 / \$4 : 0), \$5 }"
    done
  done
  kill $wm 2> /dev/null || true
'
