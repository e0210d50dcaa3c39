#!/bin/sh
# Starts the game with its SDL back-end on a virtual X display, waits until
# its window exists, asks it to close (SIGTERM, which SDL turns into its quit
# event, the same close request a window manager's close gives) and expects
# a clean exit, code 0, within a few seconds.
# Usage: close_under_xvfb.sh <path of the game executable>
set -eu
game=$1
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is missing: run tools/bootstrap.sh"
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
# The single-instance lock goes to a folder of this run's own.
export XDG_RUNTIME_DIR="$work" PLATFORM_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# xvfb-run -a takes the first free display number from the one given, so
# runs started together (parallel test runs, other checkouts) would race
# for the same number: each run starts its search at a random number.
display=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 800))
xvfb-run -a -n "$display" -e "$work/xvfb.log" sh -c '
  game=$1
  log=$XDG_RUNTIME_DIR/game.log
  "$game" > "$log" 2>&1 &
  pid=$!
  if ! timeout 5 xdotool search --sync --name "Tessaline" > /dev/null; then
    echo "no game window appeared within 5 s"
    kill -KILL $pid 2> /dev/null || true
    cat "$log"
    exit 1
  fi
  kill -TERM $pid
  waited=0
  while kill -0 $pid 2> /dev/null; do
    waited=$((waited + 1))
    if [ $waited -gt 50 ]; then
      echo "the game did not end within 5 s of the close request"
      kill -KILL $pid 2> /dev/null || true
      cat "$log"
      exit 1
    fi
    sleep 0.1
  done
  code=0
  wait $pid || code=$?
  cat "$log"
  if [ $code -ne 0 ]; then
    echo "the game ended with code $code"
    exit 1
  fi
  echo "the game closed cleanly"
' close_under_xvfb "$game"
