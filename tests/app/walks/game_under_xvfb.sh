#!/bin/sh
# The game as a player starts it, on a virtual X display (Xvfb, 1024x768)
# with the dummy audio driver: it must open its window and show a picture
# that is not all black (looked for from two seconds after the window came,
# until one comes: the loading slides, then the main menu's round; the
# executable needs the assembled data set beside it), also
# with "Screen Brightness=-1" in its settings, and, once its main menu
# shows, end with code 0 on a close request. A small
# window manager (openbox) runs on the display, as full screen is a request
# to the window manager.
# Usage: game_under_xvfb.sh <game executable> <xwd_probe executable>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game=$(vd_copy_game "$1")
# Settings no slider can make: the darkest brightness there is. The game
# shows its picture at the lowest brightness the video window has, and the
# file keeps the value until the player moves the slider.
printf '[Options]\r\nScreen Brightness=-1\r\n' > "$(dirname "$game")/Caskwel Tessaline.CFG"

vd_run 1024x768 game_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  vd_start_wm
  vd_start_game "$1"
  vd_wait_window
  sleep 2
  # A grid over the whole display, the bottom rows included.
  points=""
  for y in 8 96 192 288 384 480 576 672 760 765; do
    for x in 4 64 128 256 384 512 640 768 896 1020; do
      points="$points $x,$y"
    done
  done
  # A loaded machine (or a sanitizer build) may still be starting: dumps
  # half a second apart until one is not all black, for up to 2 minutes.
  vd_limit 1200
  while :; do
    dump
    colours=$("$PROBE" "$dump" $points) || fail "xwd_probe could not read the dump"
    lit=$(echo "$colours" | tail -n +2 | grep -vc "^black$" || true)
    [ "$lit" -gt 0 ] && break
    vd_over && fail "the display stayed all black $(vd_seconds $waited) s after the first look ($(echo "$colours" | head -n 1))$vd_cut"
    sleep 0.5
  done
  vd_over || true
  echo "$lit of 100 points are not black, $(vd_seconds $waited) s after the first look"

  # The close comes in the main menu, the loading done: a close in the
  # middle of the loading may be cut short (143, end_signals.sh), however
  # long a loaded machine takes to get there.
  vd_limit 1200
  until dump && menu_up; do
    vd_over && fail "no main menu within $(vd_seconds $waited) s of the picture$vd_cut"
    sleep 0.25
  done
  vd_over || true
  echo "the main menu showed $(vd_seconds $waited) s after the picture"
  vd_close_game
  cat "$log"
  grep -q "^Screen Brightness=-1" "$(dirname "$1")/Caskwel Tessaline.CFG" ||
    fail "the brightness the player wrote was not kept"
  echo "the game showed a picture and closed cleanly"
' "$game"
