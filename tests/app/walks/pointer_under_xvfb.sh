#!/bin/sh
# The pointer in full screen on a desktop wider than the picture (Xvfb,
# 1280x720: the 800 x 600 picture is scaled to 960 x 720 with black bars of
# 160 pixels either side, the picture from x 160 to 1119). The game runs the
# display test's pattern (TESSALINE_TEST_PATTERN=1), which centres a black
# 17 x 17 square on the mouse position the game reads. The pointer goes to
# the middle, to the picture's edges and into both black bars; the square
# must follow it and, with the pointer over a bar, stand at the picture's
# edge as with the pointer on that edge: a position beyond the picture is
# the picture's edge, so whatever follows the mouse (the ship) never leaves
# the picture.
# Usage: pointer_under_xvfb.sh <game executable> <xwd_probe executable>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export TESSALINE_TEST_PATTERN=1 PROBE="$2"

game=$(vd_copy_game "$1")

vd_run 1280x720 pointer_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  # at NAME X Y POINT=COLOUR...: the pointer to X,Y; waits up to 20 s (a
  # sanitizer build on a loaded machine is slow) for the display to show the
  # colours at the points.
  at() {
    name=$1 x=$2 y=$3
    shift 3
    points="" want=""
    for p in "$@"; do
      points="$points ${p%%=*}"
      want="$want ${p##*=}"
    done
    want=${want# }
    xdotool mousemove "$x" "$y"
    deadline=$(($(date +%s) + 20))
    while :; do
      dump
      got=$("$PROBE" "$dump" $points | tail -n +2 | tr "\n" " " | sed "s/ *$//")
      [ "$got" = "$want" ] && { echo "$name: $got"; return 0; }
      [ "$(date +%s)" -gt $deadline ] && fail "$name: wanted \"$want\" at$points, the display shows \"$got\""
      sleep 0.1
    done
  }

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window
  # The pattern full screen: red and green above, blue and white below, the
  # bars black.
  at "pattern" 640 690 400,180=red 880,180=green 400,540=blue 880,540=white 80,360=black 1200,360=black
  # Pointer on the picture: the square is centred on it.
  at "middle" 400 180 400,180=black 380,180=red 420,180=red
  # The picture'"'"'s right edge (x 1119 is picture column 799): the square'"'"'s
  # left half shows at the edge, the bar beside it stays black.
  at "right edge" 1119 180 1112,180=black 1096,180=green 1200,180=black
  # Over the right bar and at the desktop'"'"'s right edge: the same place.
  at "right bar" 1200 180 1112,180=black 1096,180=green
  at "desktop right edge" 1279 180 1112,180=black 1096,180=green
  # Further down the same edge: the square follows the pointer down.
  at "desktop right edge, lower" 1279 540 1112,540=black 1112,180=green 1096,540=white
  # The left bar and the desktop'"'"'s left edge: the picture'"'"'s left edge.
  at "desktop left edge" 0 540 167,540=black 184,540=blue 80,540=black
  vd_close_game
  echo "a pointer beyond the picture is at the picture'"'"'s edge"
' "$game"
