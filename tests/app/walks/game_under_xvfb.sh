#!/bin/sh
# The game as a player starts it, on a virtual X display (Xvfb, 1024x768)
# with the dummy audio driver: it must open its window, show a picture that
# is not all black two seconds later (the loading slides, then the main
# menu's round; the executable needs the assembled data set beside it), also
# with "Screen Brightness=-1" in its settings, and
# end with code 0 on a close request. A small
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
  # A loaded machine (or a sanitizer build) may still be starting: a few
  # more tries, half a second apart.
  tries=0
  while :; do
    dump
    colours=$("$PROBE" "$dump" $points) || fail "xwd_probe could not read the dump"
    lit=$(echo "$colours" | tail -n +2 | grep -vc "^black$" || true)
    [ "$lit" -gt 0 ] && break
    tries=$((tries + 1))
    [ $tries -gt 20 ] && fail "the screenshot is all black ($(echo "$colours" | head -n 1))"
    sleep 0.5
  done
  echo "$lit of 100 points are not black"

  vd_close_game
  cat "$log"
  grep -q "^Screen Brightness=-1" "$(dirname "$1")/Caskwel Tessaline.CFG" ||
    fail "the brightness the player wrote was not kept"
  echo "the game showed a picture and closed cleanly"
' "$game"
