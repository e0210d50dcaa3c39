#!/bin/sh
# The level editor as a player opens it, on a virtual X display (Xvfb,
# 1024x768) over a copy of the assembled data set:
#   - the main menu comes up (its version line at the bottom right);
#   - F6 opens the editor on the first round of the standard set, and an F10
#     picture shows the round's first brick and its right neighbour each
#     outlined in dim green (0, 128, 0) along their tops;
#   - a click on the first brick selects it: the next F10 picture shows its
#     selection outline along its top (the red collision outline, drawn over
#     its bright green grid outline, which the shipped styles give the same
#     rectangle), while the neighbour keeps its dim green and no red;
#   - a double click on it opens its property window (the next F10 picture
#     holds the window's dark blue panels, wherever it stands);
#   - Escape returns to the main menu; a close request then ends the game
#     with code 0.
# Every wait watches the screen (the display or F10's pictures), with a
# limit. The F10 pictures are kept as editor.TGA, selected.TGA and
# properties.TGA in the output folder.
# Usage: editor_under_xvfb.sh <game executable> <xwd_probe> <tga_probe> <output folder>
set -eu
. "$(dirname "$0")/../app/virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2" TGA_PROBE="$3" OUTPUT="$4"
unset TESSALINE_TEST_PATTERN
mkdir -p "$OUTPUT"
rm -f "$OUTPUT/editor.TGA" "$OUTPUT/selected.TGA" "$OUTPUT/properties.TGA"

game=$(vd_copy_game "$1")
round="$(dirname "$game")/Data/Resources/Vantorel Tessaline Standard/01 First Light.Vantorel"
vd_need_data "$1" "$round"
# The first two bricks of the round, side by side in its top row.
positions=$(grep -m 2 "Brick Position=" "$round" | sed "s/.*=//; s/\.0*//g" | tr -d "\r")
export FIRST="$(echo "$positions" | sed -n 1p)" SECOND="$(echo "$positions" | sed -n 2p)"

vd_run 1024x768 editor_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")

  # ---- Where the bricks stand ----
  # A brick'"'"'s sprite stands at its position plus (34, 23); the shipped
  # styles'"'"' grid and collision outlines are the 40 x 24 rectangle around
  # it. top_edge X,Y: the top edge of the brick at that position, its
  # corners left out (a neighbour'"'"'s outline may cover them), as a probe
  # rectangle of the 800 x 600 picture.
  top_edge() {
    x=${1%,*} y=${1#*,}
    echo "$((x + 15)),$((y + 11)),$((x + 53)),$((y + 12))"
  }
  first_edge=$(top_edge "$FIRST")
  second_edge=$(top_edge "$SECOND")
  # The display shows the 800 x 600 screen stretched over 1024 x 768.
  first_x=${FIRST%,*} first_y=${FIRST#*,}
  click_x=$(( (first_x + 34) * 1024 / 800 )) click_y=$(( (first_y + 23) * 768 / 600 ))
  # quick_click X Y (display pixels): the shortest click xdotool makes,
  # press and release at once.
  quick_click() {
    xdotool mousemove "$1" "$2"
    sleep 0.1
    xdotool click 1
  }

  # ---- The main menu ----
  vd_start_wm
  vd_start_game "$1"
  vd_wait_window
  await_menu
  echo "the main menu is up"

  # ---- F6: the editor on the first round, every brick outlined ----
  xdotool key F6
  tries=0
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 40 ] && fail "no F10 picture of the editor with the outlined bricks (last: ${picture:-none})"
    if f10_picture; then
      [ "$(count "$first_edge" 008000)" -ge 34 ] && [ "$(count "$second_edge" 008000)" -ge 34 ] && break
    else
      # The editor'"'"'s tutorial page takes every key until a press closes it.
      quick_click 512 700
    fi
    sleep 0.5
  done
  cp "$picture" "$OUTPUT/editor.TGA"
  echo "F6 opened the editor: the first two bricks outlined in dim green ($(count "$first_edge" 008000) and $(count "$second_edge" 008000) of 38 top-edge pixels)"

  # ---- A click selects the first brick ----
  tries=0
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 20 ] && fail "the clicked brick shows no selection outline in $picture"
    quick_click $click_x $click_y
    sleep 0.5
    f10_picture || continue
    [ "$(count "$first_edge" 9B0000)" -ge 34 ] && break
  done
  [ "$(count "$second_edge" 008000)" -ge 34 ] || fail "the neighbour lost its dim green outline in $picture"
  [ "$(count "$second_edge" 9B0000)" -le 2 ] || fail "the neighbour is outlined as selected in $picture"
  cp "$picture" "$OUTPUT/selected.TGA"
  echo "the clicked brick is outlined as selected ($(count "$first_edge" 9B0000) of 38), its neighbour is not"

  # ---- A double click opens the brick'"'"'s property window ----
  # Wherever the window stands, its rows lie on the skin'"'"'s dark blue
  # panels, which cover some 60,000 more pixels of the screen than before.
  before=$(count 0,0,800,600 183C4A)
  tries=0
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 10 ] && fail "a double click on the brick opened no property window in $picture"
    xdotool mousemove $click_x $click_y
    sleep 0.1
    xdotool click --repeat 2 --delay 80 1
    sleep 0.5
    f10_picture || continue
    after=$(count 0,0,800,600 183C4A)
    [ "$after" -ge $((before + 30000)) ] && break
  done
  cp "$picture" "$OUTPUT/properties.TGA"
  echo "a double click opened the brick'"'"'s property window ($before then $after pixels of its blue panels)"

  # ---- Escape: back to the main menu ----
  escape_to_menu
  echo "Escape returned to the main menu"

  vd_close_game
' "$game"
