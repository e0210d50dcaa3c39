#!/bin/sh
# The game as a player starts it, on a virtual X display (Xvfb, 1024x768)
# with the dummy audio driver: it must open its window, show a picture that
# is not all black two seconds later (the data set's company logo when the
# game folder has it; the stand-in application's update bar and mouse
# marker in any case), and end with code 0 on a close request. A small
# window manager (openbox) runs on the display, as full screen is a request
# to the window manager.
# Usage: game_under_xvfb.sh <game executable> <xwd_probe executable>
set -eu
game=$1
probe=$2
for tool in xvfb-run xdotool xwd xprop openbox; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is missing: run tools/bootstrap.sh"
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export XDG_RUNTIME_DIR="$work" PLATFORM_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy PROBE="$probe"
unset TESSALINE_TEST_PATTERN

# xvfb-run -a takes the first free display number from the one given, so
# runs started together (parallel test runs, other checkouts) would race
# for the same number: each run starts its search at a random number.
display=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 800))
xvfb-run -a -n "$display" -s "-screen 0 1024x768x24" -e "$work/xvfb.log" sh -c '
  game=$1
  log=$XDG_RUNTIME_DIR/game.log
  shot=$XDG_RUNTIME_DIR/shot.xwd
  openbox --sm-disable > "$XDG_RUNTIME_DIR/wm.log" 2>&1 &
  wm=$!
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    [ $tries -gt 50 ] && { echo "openbox did not start"; exit 1; }
    sleep 0.1
  done
  "$game" > "$log" 2>&1 &
  pid=$!
  fail() {
    echo "$1"
    kill -KILL $pid 2> /dev/null || true
    kill $wm 2> /dev/null || true
    cat "$log"
    exit 1
  }
  timeout 5 xdotool search --sync --name "Tessaline" > /dev/null || fail "no game window appeared within 5 s"
  sleep 2
  # A grid over the whole display, the bottom rows (the update bar) included.
  points=""
  for y in 8 96 192 288 384 480 576 672 760 765; do
    for x in 4 64 128 256 384 512 640 768 896 1020; do
      points="$points $x,$y"
    done
  done
  # A loaded machine (or a sanitizer build) may still be starting: a few
  # more tries, half a second apart.
  tries=0
  while :; do
    kill -0 $pid 2> /dev/null || fail "the game ended by itself"
    xwd -silent -root > "$shot" || fail "xwd could not read the display"
    colours=$("$PROBE" "$shot" $points) || fail "xwd_probe could not read the dump"
    lit=$(echo "$colours" | tail -n +2 | grep -vc "^black$" || true)
    [ "$lit" -gt 0 ] && break
    tries=$((tries + 1))
    [ $tries -gt 20 ] && fail "the screenshot is all black ($(echo "$colours" | head -n 1))"
    sleep 0.5
  done
  echo "$lit of 100 points are not black"

  kill -TERM $pid
  waited=0
  while kill -0 $pid 2> /dev/null; do
    waited=$((waited + 1))
    [ $waited -gt 50 ] && fail "the game did not end within 5 s of the close request"
    sleep 0.1
  done
  code=0
  wait $pid || code=$?
  [ $code -eq 0 ] || fail "the game ended with code $code"
  kill $wm 2> /dev/null || true
  cat "$log"
  echo "the game showed a picture and closed cleanly"
' game_under_xvfb "$game"
