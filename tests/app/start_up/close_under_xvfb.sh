#!/bin/sh
# Starts the game with its SDL back-end on a virtual X display, waits until
# its window exists and its loading is done (the install path, recorded near
# the loading's end, is in registry.ini), asks it to close (SIGTERM, which
# SDL turns into its quit event, the same close request a window manager's
# close gives) and expects a clean exit, code 0, within a few seconds. (A
# close in the middle of the loading may be cut short, with 143:
# end_signals.sh.) Each step says on a line that it was reached and how long
# it took; with VD_TIME_LIMIT (virtual_display.sh) a step that would outlast
# it fails, naming itself.
# Usage: close_under_xvfb.sh <path of the game executable>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool

game=$(vd_copy_game "$1")
echo "the game and its data set copied"

vd_run 1024x768 close_under_xvfb '
  . "$VD_LIB"
  echo "the virtual display is up"
  vd_start_game "$1"
  vd_wait_window
  vd_limit 600
  until [ -f "$(dirname "$1")/registry.ini" ]; do
    vd_over && fail "the loading did not record the install path within $(vd_seconds $waited) s$vd_cut"
    sleep 0.1
  done
  vd_over || true
  echo "the loading recorded the install path after $(vd_seconds $waited) s"
  sleep 5
  vd_close_game
  cat "$log"
  echo "the game closed cleanly"
' "$game"
