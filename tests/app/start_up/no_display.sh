#!/bin/sh
# The game started with no display (no DISPLAY, no WAYLAND_DISPLAY): exactly
# one line on stderr saying that no display was found and why, a non-zero
# exit code, and no waiting for a display that never comes; the same when
# SDL_VIDEODRIVER names the X11 driver, which then finds nothing either. The
# time taken is printed. How long a start takes is the machine's business
# (a sanitizer build on a loaded machine takes seconds before its first
# line): a game that has not ended 120 s after its start is taken to be
# waiting, and fails naming that limit.
# Usage: no_display.sh <game executable>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/tessaline"
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" PLATFORM_BACKEND=sdl
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
for driver in "" x11; do
  if [ -n "$driver" ]; then
    export SDL_VIDEODRIVER="$driver"
    echo "with SDL_VIDEODRIVER=$driver:"
  fi
  start=$(date +%s%N)
  code=0
  timeout 120 "$work/tessaline" > "$work/out.txt" 2> "$work/err.txt" || code=$?
  took=$((($(date +%s%N) - start) / 1000000))
  echo "exit code $code after $took ms; stderr:"
  cat "$work/err.txt"
  [ "$code" -ne 0 ] || { echo "the game ended with 0"; exit 1; }
  [ "$code" -ne 124 ] || { echo "the game was still running 120 s after its start (the limit of this test)"; exit 1; }
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || { echo "not one line on stderr"; exit 1; }
  grep -q "^Caskwel Tessaline: no display found (.*)$" "$work/err.txt" ||
    { echo "the line does not say that no display was found"; exit 1; }
  [ ! -s "$work/out.txt" ] || { echo "stdout is not empty"; exit 1; }
done
