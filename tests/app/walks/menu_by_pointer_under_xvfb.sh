#!/bin/sh
# The main menu and its dialogs driven by the pointer alone, on a virtual X
# display (Xvfb, 1024x768) with a window manager (openbox) or, with
# VD_WINDOW_MANAGER=none, on a bare display as xvfb-run gives it, over a
# copy of the assembled data set with no "Stats.dat" and no settings file.
# The game starts full screen: its window must cover the display whatever
# the manager does or does not do, the 800 x 600 picture scaled by 1.28
# onto all of it, and the pointer must land where the picture shows a
# button. The walk waits on the screen: every step polls screen dumps (xwd,
# read by xwd_probe) until the window it expects is up, never a fixed sleep
# for the game.
#   1. the window covers the display, and the main menu shows whole: its
#      version line lit at the display's bottom right;
#   2. "Play Game": "Select Player"; its "New Player": "New Player"; its
#      "Cancel": a fresh "Select Player"; its close box: the main menu;
#   3. "High Scores": "Statistics"; its "Close": the main menu;
#   4. "Options": the options dialog; its "Done": the main menu;
#   5. "Level Editor": the editor (the menu gone, the editor's tool bar
#      lit along the top); Escape: the main menu;
#   6. "Exit": the game ends with code 0, and its log holds no sanitizer
#      report.
# Usage: menu_by_pointer_under_xvfb.sh <game executable> <xwd_probe>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop xwininfo openbox
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game=$(vd_copy_game "$1")
folder=$(dirname "$game")
vd_need_data "$1" "$folder/Data/Resources/UI Layout.Object.txt"
rm -f "$folder/Stats.dat" "$folder"/*.CFG

vd_run 1024x768 menu_by_pointer_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  began=$(date +%s)
  said() { echo "step $step: $1 ($(($(date +%s) - began)) s)"; }
  lost() { fail "step $step: $1"; }
  # The 800 x 600 picture fills the 1024 x 768 display: the screen
  # functions take picture points.
  scale=128
  is_statistics() { title 340 460 70 80 && ! is_menu; }
  is_options() { title 345 455 180 190; }
  is_select_player() { title 345 455 256 268 && ! is_menu; }
  is_new_player() { title 345 455 236 248 && ! is_menu; }
  # The editor: the menu gone, the light words of its menu bar at the top
  # right ("File Edit Select Align Help").
  is_editor() { ! is_menu && [ "$(light 615 780 26 36)" -ge 20 ]; }

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window

  # ---- 1. The window covers the display; the menu shows whole ----
  step=1
  await_menu
  said "the main menu shows whole, its version line at the display'"'"'s bottom right"
  size=$(xwininfo -id "$vd_window" | awk "/Width:/ { w = \$2 } /Height:/ { h = \$2 } END { print w \"x\" h }")
  [ "$size" = 1024x768 ] || fail "step 1: the full-screen window is $size on the 1024x768 display"
  said "the full-screen window is $size"

  # ---- 2. Play Game, Select Player, New Player, Cancel, the close box ----
  step=2
  press 720 202 "Select Player" is_select_player
  press 400 329 "New Player" is_new_player
  press 424 349 "Select Player after Cancel" is_select_player
  press 513 256 "the main menu after the close box" is_menu

  # ---- 3. High Scores, Close ----
  step=3
  press 720 230 "Statistics" is_statistics
  press 399 531 "the main menu after Close" is_menu

  # ---- 4. Options, Done ----
  step=4
  press 720 286 "the options dialog" is_options
  press 399 406 "the main menu after Done" is_menu

  # ---- 5. Level Editor, Escape ----
  step=5
  press 720 258 "the level editor" is_editor
  escape_to_menu
  said "Escape returned to the main menu"

  # ---- 6. Exit ----
  step=6
  exit_by_menu "the game"
  [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
' "$game"
