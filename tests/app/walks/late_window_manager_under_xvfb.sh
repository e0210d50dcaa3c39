#!/bin/sh
# A window manager that starts after the game (a kiosk's or a desktop
# login's, brought up late), on a virtual X display (Xvfb, 1024x768) over a
# copy of the assembled data set with no "Stats.dat" and no settings file:
#   1. the game starts on a bare display, where its window covers the
#      display by the game's own doing; the main menu shows, and F10 writes
#      the game's picture;
#   2. the window manager VD_WINDOW_MANAGER names (openbox unless set;
#      fluxbox, which frames the window and places it 19 pixels down, its
#      bottom rows off the display, even as it manages it) starts and
#      takes the window in (frames it, moves it, takes the input focus).
#      With no key and no click the window becomes full screen again, the
#      manager's (1024x768 at the display's corner, the whole picture on
#      the display), and shows the game's picture: the F10 picture, fitted
#      into the window, agrees with the window's dump at nine grid points
#      in ten (picture_in_window.py; the menu's background round moves on
#      meanwhile). The game draws again only once it is active again, so
#      the wait watches both, up to a limit named in its failure;
#   3. a close request ends the game with code 0.
# Usage: late_window_manager_under_xvfb.sh <game executable> <xwd_probe>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
manager=${VD_WINDOW_MANAGER:-openbox}
vd_setup xdotool xwd xprop xwininfo "$manager" python3
export PROBE="$2" COMPARE="$vd_lib_dir/picture_in_window.py"
unset TESSALINE_TEST_PATTERN

game=$(vd_copy_game "$1")
folder=$(dirname "$game")
vd_need_data "$1" "$folder/Data/Resources/UI Layout.Object.txt"
rm -f "$folder/Stats.dat" "$folder"/*.CFG

vd_run 1024x768 late_window_manager_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")
  picture="$folder/Caskwel Screen Shot 00.TGA"
  seen=$XDG_RUNTIME_DIR/window.xwd

  # ---- 1. The bare display: the menu covers it; its F10 picture ----
  vd_start_game "$1"
  vd_wait_window
  await_menu
  echo "step 1: on the bare display the main menu shows"
  f10_to "$picture"
  echo "step 1: F10 wrote the picture of the main menu"

  # ---- 2. The manager comes: full screen again, with the picture ----
  # How long the window may take to be full screen with the picture once
  # the manager owns the display: the manager takes it in, the game asks
  # for full screen, becomes active and draws, each slow on a loaded machine.
  shown_limit=900
  manager=${VD_WINDOW_MANAGER:-openbox}
  vd_start_wm
  vd_limit $shown_limit
  while :; do
    place=$(xwininfo -id "$vd_window" 2> /dev/null |
      awk "/Absolute upper-left X/ { x = \$4 } /Absolute upper-left Y/ { y = \$4 }
           /Width:/ { w = \$2 } /Height:/ { h = \$2 } END { print w \"x\" h \"+\" x \"+\" y }")
    if xwd -silent -id "$vd_window" > "$seen" 2> /dev/null; then
      compared=$(python3 "$COMPARE" "$picture" "$seen" 90 2>&1) && shows=1 || shows=0
    else
      compared="xwd could not read the window"
      shows=0
    fi
    [ "$place" = "1024x768+0+0" ] && [ $shows -eq 1 ] && break
    vd_over && fail "step 2: $(vd_seconds $waited) s after $manager came (the limit: $(vd_seconds $shown_limit) s) the window is $place and shows: $compared$vd_cut"
    sleep 0.25
  done
  echo "step 2: $(vd_seconds $waited) s after $manager came the window is full screen ($place) and shows the picture ($compared)"

  # ---- 3. A close request ends the game ----
  vd_close_game
  echo "a window manager that came late got the game full screen, with its picture"
' "$game"
