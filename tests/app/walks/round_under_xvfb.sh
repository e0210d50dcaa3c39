#!/bin/sh
# A round laid on a virtual X display (Xvfb, 1024x768):
# the game starts in a game folder of its own over the assembled data set,
# and lays the round of the main menu (the game starts in the main
# menu, whose window opens over "Main Menu Start").
# Checked by pixel differences between screenshots (a grid of 64 x 48
# points over the display, read by xwd_probe), from the moment the main
# menu shows (before it, the loading slides change the picture too, and a
# close in the middle of the loading may be cut short):
#   - while the round is laid and plays behind the menu, the picture
#     changes (the brick layer moves, bricks appear, the balls move) and
#     shows more than the black screen;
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
  vd_limit 1200
  until dump && menu_up; do
    vd_over && fail "no main menu within $(vd_seconds $waited) s of the window$vd_cut"
    sleep 0.25
  done
  vd_over || true
  echo "the main menu showed $(vd_seconds $waited) s after the window"
  # The laying: shots a second apart until the picture has changed twice
  # and shows the round, for up to 60 s.
  shot first
  changes=0
  tries=0
  last=first
  vd_limit 600
  while [ $changes -lt 2 ] || [ "$(lit $last)" -le 100 ]; do
    if vd_over; then
      [ $changes -lt 2 ] && fail "the picture did not change while the round was laid ($changes changes in $(vd_seconds $waited) s)$vd_cut"
      break
    fi
    sleep 1
    tries=$((tries + 1))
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
