#!/bin/sh
# The level editor's "Image Browser" as a designer opens it, on a virtual X
# display (Xvfb, 1024x768) over a copy of the assembled data set:
#   - the main menu comes up; F6 opens the editor (a press closes its
#     tutorial page);
#   - Alt+B opens the "Image Browser" over the sequences: an F10 picture
#     shows the grid's gold item names ("Small Gold", 240, 190, 80) right of
#     the folder list;
#   - Left, four times Right and Enter open the folder "Creatures" from
#     the grid; its thumbnails load by themselves (the game may have loaded
#     them already): a later F10 picture shows no "Not Loaded" text
#     ("Character Dialog", 230, 240, 250) and the orange of the two
#     clownfish pictures;
#   - Escape closes the browser and the editor; a close request then ends
#     the game with code 0.
# Every wait watches F10's pictures, with a limit. They are kept as
# opened.TGA and loaded.TGA in the output folder.
# Usage: image_browser_under_xvfb.sh <game executable> <xwd_probe> <tga_probe> <output folder>
set -eu
. "$(dirname "$0")/../app/virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2" TGA_PROBE="$3" OUTPUT="$4"
unset TESSALINE_TEST_PATTERN
mkdir -p "$OUTPUT"
rm -f "$OUTPUT/opened.TGA" "$OUTPUT/loaded.TGA"

# The copy has no placement file yet: the browser opens at its default
# place, (20, 20), 600 x 400, the split bar at 130, auto load on.
game=$(vd_copy_game "$1")

vd_run 1024x768 image_browser_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")

  # The grid of a browser at its default place, inside its bevel (800 x 600
  # picture), and the pixels of the names and of "Not Loaded" in it.
  grid=164,62,592,410
  names() { count $grid F0BE50 12; }
  unloaded() { count $grid E6F0FA 10; }
  # The orange of the clownfish of "Creatures": "Fish Left" in the first
  # row (right of the parent folder, whose picture has orange shades too)
  # and "Fish Right" first in the second.
  fish() {
    "$TGA_PROBE" "$picture" 270,62,592,140 F79629 16 164,140,264,180 F79629 16 | tail -n +2 |
      awk "{ s += \$1 } END { print s + 0 }"
  }

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window
  await_menu
  echo "the main menu is up"

  # ---- F6, then Alt+B: the browser over the sequences ----
  # Until a picture shows the grid, a press below the editor'"'"'s tutorial
  # page closes it (the page takes every key) and Alt+B is sent again; the
  # pointer then rests right of the browser, on the scoreboard.
  xdotool key F6
  sleep 1
  tries=0
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 40 ] && fail "Alt+B showed no image browser (last: ${picture:-none})"
    xdotool mousemove 512 700 click 1
    sleep 0.5
    xdotool mousemove 900 600 key alt+b
    sleep 0.5
    f10_picture && [ "$(names)" -ge 150 ] && break
  done
  cp "$picture" "$OUTPUT/opened.TGA"
  echo "Alt+B opened the image browser over the sequences: $(names) pixels of gold names"

  # ---- A folder of sequences the game may not have loaded ----
  # The grid has the focus: Left selects its first cell, "Backgrounds",
  # four times Right "Creatures" (the folders come in name order), Enter
  # opens it.
  xdotool key Left Right Right Right Right Return

  # ---- The thumbnails load by themselves ----
  # Whether or not the game had the creatures loaded already, the grid
  # ends with no "Not Loaded" text and with the two clownfish pictures
  # (the first load is due 1.5 s after the folder opened). A loaded machine
  # (the sanitizer build beside other walks) loads them slowly: the wait
  # gives up when both 30 pictures and 90 s have passed, as await does.
  tries=0
  deadline=$(($(date +%s) + 90))
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 30 ] && [ "$(date +%s)" -gt $deadline ] && fail "the thumbnails did not load (\"Not Loaded\" text: $(unloaded), fish orange: $(fish) in $picture)"
    f10_picture || continue
    [ "$(unloaded)" -le 40 ] && [ "$(fish)" -ge 30 ] && break
    sleep 1
  done
  [ "$(names)" -ge 150 ] || fail "the loaded grid shows no names in $picture"
  cp "$picture" "$OUTPUT/loaded.TGA"
  echo "the thumbnails loaded: $(unloaded) pixels of \"Not Loaded\" text, $(fish) of the fish pictures'"'"' orange"

  # ---- Escape: the browser goes, then the editor ----
  escape_to_menu
  echo "Escape closed the browser and the editor"

  vd_close_game
' "$game"
