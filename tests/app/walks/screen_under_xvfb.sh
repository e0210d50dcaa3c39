#!/bin/sh
# The screen on a real X display (Xvfb, 1024x768): the game runs with the
# test-only environment variable TESSALINE_TEST_PATTERN=1, which makes it set
# an 800x600 16-bit screen and draw four quadrants (red, green, blue, white
# from the top left) instead of starting the game. The test reads the picture
# back with xwd:
#   1. full screen (the program starts so): the 800x600 picture scaled onto
#      the whole 1024x768 display;
#   2. Alt+Enter: a window whose client area is exactly 800x600;
#   3. Alt+Enter again: full screen once more;
# then asks the game to close and expects exit code 0.
# A small window manager (openbox) runs on the display, which carries out
# the requests for full screen and the way back to a window; with
# VD_WINDOW_MANAGER=none none runs (a bare display, as xvfb-run gives), and
# the game makes its window cover the display itself. The pointer waits at
# the display's top right corner, away from every point read (there the
# display shows the pointer's own picture).
# Usage: screen_under_xvfb.sh <game executable> <xwd_probe executable>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export TESSALINE_TEST_PATTERN=1 PROBE="$2"

game=$(vd_copy_game "$1")

vd_run 1024x768 screen_under_xvfb '
  . "$VD_LIB"
  shot=$XDG_RUNTIME_DIR/shot.xwd
  vd_start_wm
  vd_start_game "$1"
  # expect NAME XWD-ARGS SIZE POINT=COLOUR...: waits up to 8 s (a loaded
  # machine is slow to switch) for the dump to show the size and colours.
  expect() {
    name=$1; what=$2; size=$3; shift 3
    points=""; want="$size"
    for p in "$@"; do
      points="$points ${p%%=*}"
      want="$want ${p##*=}"
    done
    tries=0
    while :; do
      got=""
      # The window is looked up on every try: the one found at start may
      # be replaced while the mode switches.
      [ "$what" = "-window" ] && args="-id $(current_window)" || args=$what
      if xwd -silent $args > "$shot" 2> "$shot.err"; then
        got=$("$PROBE" "$shot" $points 2>&1 | tr "\n" " " | sed "s/ *$//")
      else
        got="xwd: $(cat "$shot.err")"
      fi
      [ "$got" = "$want" ] && { echo "$name: $got"; return 0; }
      tries=$((tries + 1))
      [ $tries -gt 80 ] && fail "$name: wanted \"$want\", the display shows \"$got\""
      sleep 0.1
    done
  }
  # Alt held over the whole press and release of Return: the switch is the
  # key-up of Return with Alt down.
  alt_enter() {
    xdotool windowfocus "$(current_window)" 2> /dev/null || xdotool windowfocus "$window" 2> /dev/null || true
    xdotool keydown Alt_L keydown Return keyup Return keyup Alt_L
  }
  current_window() {
    xdotool search --onlyvisible --name "Tessaline" 2> /dev/null | head -n 1
  }
  vd_wait_window
  window=$vd_window
  xdotool mousemove 1020 20

  # Full screen: 800x600 scaled by 1.28 fills 1024x768 exactly.
  expect "full screen" "-root" 1024x768 256,192=red 768,192=green 256,576=blue 768,576=white \
    2,2=red 1021,765=white 511,383=red 512,384=white
  alt_enter
  expect "window" "-window" 800x600 200,150=red 600,150=green 200,450=blue 600,450=white \
    0,0=red 399,299=red 400,299=green 399,300=blue 799,599=white
  alt_enter
  expect "full screen again" "-root" 1024x768 256,192=red 768,192=green 256,576=blue 768,576=white

  vd_close_game
  echo "the screen showed its pattern in both modes and the game closed cleanly"
' "$game"
