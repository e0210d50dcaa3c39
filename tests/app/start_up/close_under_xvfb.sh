#!/bin/sh
# Starts the game with its SDL back-end on a virtual X display, waits until
# its window exists and its main menu shows (the loading done: its version
# line lit at the bottom right, read from dumps of the display), asks it to
# close (SIGTERM, which SDL turns into its quit event, the same close
# request a window manager's close gives) and expects a clean exit, code 0,
# within 30 s. (A close in the middle of the loading may be cut short, with
# 143: end_signals.sh.) Each step says on a line that it was reached and how
# long it took; with VD_TIME_LIMIT (virtual_display.sh) a step that would
# outlast it fails, naming itself.
# Usage: close_under_xvfb.sh <path of the game executable> <xwd_probe executable>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd
export PROBE="$2"

game=$(vd_copy_game "$1")
echo "the game and its data set copied"

vd_run 1024x768 close_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  echo "the virtual display is up"
  vd_start_game "$1"
  vd_wait_window
  # The close comes in the main menu, whatever time the loading took: a
  # close during the loading may be cut short.
  vd_limit 900
  until dump && menu_up; do
    vd_over && fail "no main menu within $(vd_seconds $waited) s of the window$vd_cut"
    sleep 0.25
  done
  vd_over || true
  echo "the main menu showed $(vd_seconds $waited) s after the window"
  vd_close_game
  cat "$log"
  echo "the game closed cleanly"
' "$game"
