#!/bin/sh
# The polygon tool as a level designer uses it, on a virtual X display (Xvfb,
# 1024x768) over a copy of the assembled data set whose first round also
# holds a path polygon brick without points ("Track", its sprite centred at
# (325, 325) of the 800 x 600 screen, below the round's bricks):
#   - F6 opens the editor on that round; a click on the path brick selects
#     it and Alt+P checks "Ed.Poly", which makes the polygon tool the
#     editor's tool;
#   - three clicks draw a triangle, each point showing at once as a white
#     2 x 2 dot where it was clicked (watched on F10 pictures), and a right
#     click closes the outline;
#   - the last F10 picture shows the three white dots at the clicked points;
#     it is kept as triangle.TGA and, through imgtool, as a PNG in the output
#     folder (the latest picture is kept as last.TGA for a failure);
#   - Escape returns to the main menu, and the round file then holds the
#     triangle as the path ("m_Polygon"); a close request ends the game with
#     code 0.
# Every wait watches the screen (the display or F10's pictures), with a
# limit.
# Usage: polygon_under_xvfb.sh <game executable> <xwd_probe> <tga_probe> <imgtool> <output folder>
set -eu
. "$(dirname "$0")/../app/virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2" TGA_PROBE="$3" IMGTOOL="$4" OUTPUT="$5"
unset TESSALINE_TEST_PATTERN
mkdir -p "$OUTPUT"
rm -f "$OUTPUT"/*.TGA "$OUTPUT"/*.png

game=$(vd_copy_game "$1")
export ROUND="$(dirname "$game")/Data/Resources/Vantorel Tessaline Standard/01 First Light.Vantorel"
vd_need_data "$1" "$ROUND"
# The path brick joins the round as its first brick (the round's own
# bricks stand in three rows above y = 150).
awk '
  /^\tBricks=Array\r?$/ { bricks = 1 }
  bricks && /^\t\tItem Count=/ {
    sub(/=[0-9]+/, "=" (substr($0, index($0, "=") + 1) + 1))
    print
    printf "\t\tBrick=CBrickPathPolygon\r\n\t\t{\r\n\t\t\tName=Track\r\n"
    printf "\t\t\tBrick Position=291.000000,302.000000\r\n"
    printf "\t\t\tStyle Sheet=Chrome Blue/Path Polygon\r\n\t\t}\r\n"
    bricks = 0
    next
  }
  { print }
' "$ROUND" > "$ROUND.new"
mv "$ROUND.new" "$ROUND"
grep -q "Name=Track" "$ROUND" || { echo "the path brick was not added to the round"; exit 1; }

vd_run 1024x768 polygon_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")

  # ---- Points ----
  # The display shows the 800 x 600 screen stretched over 1024 x 768, 32
  # display pixels for 25 screen pixels: screen points on multiples of 25
  # land on whole display pixels. The triangle, in screen points:
  A="275 375" B="375 375" C="325 300"
  display() { echo "$(($1 * 32 / 25)) $(($2 * 32 / 25))"; }
  # The 2 x 2 dot of a screen point, as a probe rectangle.
  dot() { echo "$1,$2,$(($1 + 2)),$(($2 + 2))"; }

  # ---- Pictures ----
  # f10_kept: f10_picture, the latest picture then kept in the output
  # folder for a failure (last.TGA).
  f10_kept() {
    f10_picture || return 1
    cp "$picture" "$OUTPUT/last.TGA"
  }
  # click_aside BUTTON X Y (display pixels): the shortest click xdotool
  # makes, press and release at once, as a quick hand makes it.
  # The pointer then moves aside: F10 pictures show the cursor, whose
  # arrow would hide the dot under its tip.
  click_aside() {
    xdotool mousemove "$2" "$3"
    sleep 0.1
    xdotool click "$1"
    sleep 0.1
    xdotool mousemove 100 700
  }
  white_dots() {
    n=0
    for p in "$@"; do
      set -- $p
      [ "$(count "$(dot $1 $2)" FFFFFF)" -ge 4 ] && n=$((n + 1))
    done
    echo $n
  }

  # ---- The main menu, then F6 ----
  vd_start_wm
  vd_start_game "$1"
  vd_wait_window
  await_menu
  echo "the main menu is up"

  # ---- F6: the editor, once its tutorial page is closed ----
  # The round'"'"'s first brick (84, 77) shows its dim green outline along
  # its top once the editor draws.
  xdotool key F6
  tries=0
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 40 ] && fail "no F10 picture of the editor (last: ${picture:-none})"
    if f10_kept; then
      [ "$(count 99,88,137,89 008000)" -ge 30 ] && break
    else
      # The tutorial page takes every key until a press closes it.
      click_aside 1 512 700
    fi
    sleep 0.5
  done
  echo "F6 opened the editor"

  # ---- Select the path brick, switch the tool on ----
  # The brick'"'"'s editor image shows a dot 4 pixels above its centre
  # (325, 325). Once the palette sees the selection, Alt+P checks "Ed.Poly"
  # (its box at the palette'"'"'s left edge, x 606..620, y 152..164, shows its
  # cross) and hands the mouse to the polygon tool. The click and Alt+P are
  # made again only when a picture shows the box without its cross: once
  # the tool has the mouse, a click on the brick would be the path'"'"'s first
  # point, and Alt+P would switch the tool off.
  tries=0
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 10 ] && fail "Ed.Poly was not checked after a click on the path brick and Alt+P (last.TGA)"
    f10_kept || continue
    [ "$(count 606,152,620,164 BDBEBD)" -ge 10 ] && break
    click_aside 1 $(display 325 321)
    sleep 0.5
    xdotool key alt+p
    sleep 0.5
  done
  echo "the path brick is selected and Ed.Poly is checked"

  # ---- The first point ----
  # The tool'"'"'s first press on the empty path starts the outline.
  click_aside 1 $(display $A)
  tries=0
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 10 ] && fail "the polygon tool did not take the first point (last picture: last.TGA)"
    f10_kept || continue
    [ "$(white_dots "$A")" -eq 1 ] && break
    sleep 0.3
  done
  echo "the polygon tool drew its first point at ($A)"

  # ---- The rest of the triangle ----
  for point in "$B" "$C"; do
    tries=0
    while :; do
      tries=$((tries + 1))
      [ $tries -gt 10 ] && fail "no white dot at ($point) in last.TGA"
      [ $tries -eq 1 ] && click_aside 1 $(display $point)
      f10_kept || continue
      [ "$(white_dots "$point")" -eq 1 ] && break
      sleep 0.3
    done
  done
  click_aside 3 $(display 600 500)
  tries=0
  while :; do
    tries=$((tries + 1))
    [ $tries -gt 10 ] && fail "the triangle did not show in last.TGA"
    f10_kept || continue
    [ "$(white_dots "$A" "$B" "$C")" -eq 3 ] && break
    sleep 0.3
  done
  cp "$picture" "$OUTPUT/triangle.TGA"
  printf "triangle=%s\n" "$picture" > "$XDG_RUNTIME_DIR/shots.txt"
  echo "F10 shows the white dots at the three clicked points"

  # ---- Escape: back to the main menu, the round saved ----
  escape_to_menu
  echo "Escape returned to the main menu"
  vd_close_game
' "$game"

# The triangle, relative to the sprite centre (325, 325), closed.
grep -q "m_Polygon=-50, 50, 50, 50, 0, -25, -50, 50" "$ROUND" || {
  echo "the round file does not hold the triangle as the path:"
  grep -n "m_Polygon" "$ROUND" || true
  exit 1
}
echo "the round file holds the triangle as the path polygon"
"$IMGTOOL" shots "$(dirname "$game")" "$OUTPUT" < "$vd_work/shots.txt" || { echo "imgtool could not keep the picture as PNG"; exit 1; }
