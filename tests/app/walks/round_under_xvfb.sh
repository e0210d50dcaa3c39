#!/bin/sh
# A round laid on a virtual X display (Xvfb, 1024x768):
# the game starts in a game folder of its own over the assembled data set,
# and lays the round of the main menu (the game starts in the main
# menu, whose window opens over "Main Menu Start").
# Checked by pixel differences between screenshots (a grid of 64 x 48
# points over the display, read by xwd_probe):
#   - while the round is laid, the picture changes (the brick layer moves,
#     bricks appear) and shows more than the black screen;
# The game's folder is the executable's own, so the executable is copied
# into the test's game folder.
# Usage: round_under_xvfb.sh <game executable> <xwd_probe executable> <data folder>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game_folder=$XDG_RUNTIME_DIR/game
mkdir -p "$game_folder"
# A copy of the data set (file times kept, so the caches the data build
# made stay current): the game writes its cache, settings and round
# thumbnails beside itself, and must not change the data other tests read.
cp -a "$(cd "$3" && pwd)" "$game_folder/Data"
[ -n "$(find "$game_folder/Data/Resources" -maxdepth 1 -iname "Vantorel Tessaline Standard.VantorelKV")" ] || {
  echo "the data set holds no standard round set" >&2
  exit 1
}

cp "$1" "$game_folder/tessaline"
game=$game_folder/tessaline
cd "$game_folder"

vd_run 1024x768 round_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  # shot NAME keeps the colours of a grid of 64 x 48 points; differ A B
  # counts the points two shots differ in, lit NAME those not black.

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window
  xdotool mousemove 512 384
  # The laying: shots a second apart until the picture has changed twice
  # and shows the round (a loaded machine or a sanitizer build may still be
  # loading, and the first changes may be the screen fading in or out).
  shot first
  changes=0
  tries=0
  last=first
  while [ $changes -lt 2 ] || [ "$(lit $last)" -le 100 ]; do
    sleep 1
    tries=$((tries + 1))
    if [ $tries -gt 30 ]; then
      [ $changes -lt 2 ] && fail "the picture did not change while the round was laid ($changes changes)"
      break
    fi
    shot "laying$tries"
    [ "$(differ $last laying$tries)" -gt 0 ] && changes=$((changes + 1))
    last=laying$tries
  done
  [ "$(lit $last)" -gt 100 ] || fail "the round shows almost nothing: $(lit $last) points lit"
  echo "laying: the picture changed $changes times, $(lit $last) of 3072 points lit"

  # The main menu now opens over its round and holds the play while it is
  # open; steering the ship with the mouse needs a game started from
  # "Play Game" in the menu, which the walk through the shell covers.

  vd_close_game
  cat "$log"
  echo "a round was laid under the main menu"
' "$game"
