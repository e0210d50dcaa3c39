#!/bin/sh
# Processor time of the game against a benchmark peer, LBreakout2 (Debian's
# package, installed with apt when missing), on one virtual X display of
# 1280x800 (Xvfb, 24 bits, openbox, SDL's dummy audio driver): the peer sits
# on its menu, the game plays its main menu's round (the round behind the
# menu, with its background, creatures and music; a click on the background
# launches a ball from an exit teleporter toward the click, so the script
# keeps up to eight balls breaking bricks). Each run
# lasts 20 s; the processor time of the process (user + system, all its
# threads, from /proc) is taken over those 20 s. For each SDL renderer
# (OpenGL, software) the peer runs once and the game twice, full screen (as
# it starts) and windowed (Alt+Enter), and the ratio game / peer is printed.
# Goal: at most 1.2 in every line.
#
# Usage: bench/cpu_time_vs_lbreakout2.sh [GAME]
#   GAME: the game executable beside its assembled game folder (default
#   build-bench/tessaline, made by `make bench`); the game runs from a copy.
#   SECONDS_PER_RUN overrides the 20 s.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build-bench/tessaline}
seconds=${SECONDS_PER_RUN:-20}
[ -x "$game" ] || { echo "no game executable at $game (run make bench first)"; exit 1; }
[ -d "$(dirname "$game")/Data" ] || { echo "no assembled game folder beside $game"; exit 1; }
if ! command -v lbreakout2 > /dev/null && [ ! -x /usr/games/lbreakout2 ]; then
  echo "installing the benchmark peer lbreakout2"
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y lbreakout2 > /dev/null; else sudo apt-get install -y lbreakout2 > /dev/null; fi
fi
peer=$(command -v lbreakout2 || echo /usr/games/lbreakout2)
for tool in xvfb-run xdotool openbox xprop; do
  command -v "$tool" > /dev/null || { echo "$tool is missing: run tools/bootstrap.sh"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
# The game writes settings and caches beside itself: a copy, times kept, so
# its caches stay current.
mkdir -p "$work/game"
cp -a "$(dirname "$game")/Data" "$work/game/Data"
cp "$game" "$work/game/"
export XDG_RUNTIME_DIR="$work" HOME="$work" PLATFORM_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export GAME="$work/game/$(basename "$game")" PEER="$peer" SECONDS_PER_RUN="$seconds"

display=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 800))
xvfb-run -a -n "$display" -s "-screen 0 1280x800x24" -e "$work/xvfb.log" sh -c '
  set -eu
  openbox --sm-disable > "$XDG_RUNTIME_DIR/wm.log" 2>&1 &
  wm=$!
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; do
    tries=$((tries + 1)); [ $tries -gt 200 ] && { echo "openbox did not start"; exit 1; }
    sleep 0.1
  done
  ticks=$(getconf CLK_TCK)
  # Processor ticks (user + system) of a process so far.
  cpu() { awk "{ print \$14 + \$15 }" "/proc/$1/stat"; }
  wait_window() {
    tries=0
    until xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; do
      tries=$((tries + 1)); [ $tries -gt 300 ] && { echo "no window \"$1\""; return 1; }
      sleep 0.1
    done
  }
  # Seconds of processor time over the run, as a decimal.
  measure() {
    pid=$1; shift
    before=$(cpu "$pid")
    "$@"
    after=$(cpu "$pid")
    echo "$before $after $ticks" | awk "{ printf \"%.2f\", (\$2 - \$1) / \$3 }"
  }
  idle() { sleep "$SECONDS_PER_RUN"; }
  # Balls launched into the menu'"'"'s round: a click every second on the
  # background below the bricks, at points that move across the field
  # (picture coordinates, 800x600, mapped onto the window as it is scaled).
  play() {
    window=$(xdotool search --onlyvisible --name "Tessaline" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    end=$(( $(date +%s) + SECONDS_PER_RUN ))
    x=150
    while [ "$(date +%s)" -lt "$end" ]; do
      at=$(echo "$WIDTH $HEIGHT $x 480" | awk "{ s = \$1 / 800 < \$2 / 600 ? \$1 / 800 : \$2 / 600
        printf \"%d %d\", (\$1 - 800 * s) / 2 + \$3 * s, (\$2 - 600 * s) / 2 + \$4 * s }")
      xdotool mousemove --window "$window" $at click 1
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
      (cd "$(dirname "$GAME")" && exec "$GAME") > "$XDG_RUNTIME_DIR/game.log" 2>&1 &
      game=$!
      wait_window "Tessaline" || { cat "$XDG_RUNTIME_DIR/game.log"; exit 1; }
      sleep 4  # the loading slides, then the main menu
      window=$(xdotool search --onlyvisible --name "Tessaline" | head -n 1)
      xdotool windowfocus "$window" 2> /dev/null || true
      if [ "$mode" = windowed ]; then
        xdotool keydown Alt_L keydown Return keyup Return keyup Alt_L
        sleep 2
      fi
      game_seconds=$(measure $game play)
      kill $game 2> /dev/null || true
      wait $game 2> /dev/null || true
      echo "$renderer $mode $game_seconds $peer_seconds" | awk "{
        mode = \$2 == \"full\" ? \"full screen\" : \"windowed   \"; g = \$(NF - 1); p = \$NF
        printf \"%-8s %s  game %6.2f s  peer %6.2f s  game/peer %5.2f\n\", \$1, mode, g, p, (p > 0 ? g / p : 0) }"
    done
  done
  kill $wm 2> /dev/null || true
'
