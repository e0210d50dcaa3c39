#!/bin/sh
# A level designer's afternoon on a virtual X display (Xvfb, 800x600, so
# the full-screen game maps one to one onto the display), over a copy of the
# assembled data set, whose shipped round set is read-only:
#   1. main menu, F6: the editor on the standard set's first round; a right
#      click on empty space shows "Editor Cannot Modify" and the round's
#      file keeps its bytes (the page takes every key, F10 too: its picture
#      is the display's dump);
#   2. File, "Select/Create Round Set", "New", a name, "Save", the new set,
#      "Select": the editor on the new set's first round;
#   3. style buttons and right clicks lay a red, an orange and a grey brick,
#      a right click and a right drag with a fourth style lay a row of
#      touching bricks, the walk waiting for each brick of the drag;
#   4. a click on the red brick and Enter open its property window; in its
#      "PlugIns" row a new slot, the class "Move/Orbit" chosen, opened with
#      its description button, "Seconds Per Rotation" set to 3; "Back"
#      returns to the brick; the plug-in opened again, the first extra mouse
#      button returns to the brick; the orange and grey bricks named
#      "Door" and "Lamp" in their windows, the grey one given "Move/Move
#      Along Path", whose "Path Name" row's "Pick" opens "Select Layer
#      Part": a click on the orange brick, a Ctrl+click on the grey one,
#      "OK": the row reads "Door, Lamp";
#   5. the round's background made Chrome Blue, a Path Polygon brick laid,
#      "Ed.Poly" (Alt+P), a path clicked point by point and closed by a right
#      click, "Ed.Poly" off;
#   6. the three bricks band-selected, Align Top (Alt+8), Space Evenly
#      (Alt+E): they stand in one line, evenly spaced;
#   7. Ctrl+C, the next round (the palette's right arrow), Ctrl+V under the
#      mouse: the copies stand there;
#   8. F6 test-plays the round (a click launches the ball); Escape, the
#      pause window's "Abort Game" (and "End Game" when it asks, which it
#      does only after the ball has scored): the editor is back on the same
#      round;
#   9. File, "Exit": the main menu;
#   10. "Play Game", the guest, "New Game Options" showing the new set, its
#       first check point, its first round: the round is laid with the
#       bricks where the designer put them and played (the red one circles
#       on its orbit).
# Every wait watches the screen (dumps read by xwd_probe), never a fixed
# sleep alone. F10 after every step; the pictures are kept as PNG with a
# labelled contact sheet in the output folder, and each differs from the one
# before it. Afterwards objtool reads the user set back from "Rounds/": the
# placed, aligned and pasted bricks, the path and the plug-in's value.
# Usage: designer_walk_under_xvfb.sh <game executable> <xwd_probe> <imgtool> <objtool> <output folder>
set -eu
. "$(dirname "$0")/../app/virtual_display.sh"
vd_setup xdotool xwd xprop openbox python3
# The display's functions live beside the app tests.
VD_LIB=$(cd "$(dirname "$0")/../app" && pwd)/virtual_display.sh
export PROBE="$2" IMGTOOL="$3" OBJTOOL="$4"
export TO_PNG="$(dirname "$VD_LIB")/picture_to_png.py"
unset TESSALINE_TEST_PATTERN
output=$5
rm -rf "$output"
mkdir -p "$output"

game=$(vd_copy_game "$1")
folder=$(dirname "$game")
standard="$folder/Data/Resources/Vantorel Tessaline Standard/01 First Light.Vantorel"
[ -f "$standard" ] || {
  echo "no assembled data set beside $1 (build the target game-folder)"
  exit 1
}
if [ -n "$(find "$standard" -perm -u+w)" ]; then
  echo "the data build left the shipped round writable: $standard"
  exit 1
fi
rm -f "$folder/Stats.dat" "$folder"/*.CFG "$folder/Caskwel Editor.ini"
rm -rf "$folder/Rounds"
export OUTPUT="$output" STANDARD="$standard"
before=$(cksum < "$standard")
export BEFORE="$before"

walk_started=$(date +%s)
vd_run 800x600 designer_walk_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")
  shots=$XDG_RUNTIME_DIR/shots.txt
  : > "$shots"

  # A failing step keeps the screen it last saw (failed.xwd in the output
  # folder) and its screenshots.
  walk_fail() {
    cp "$shots" "$OUTPUT/shots.txt" 2> /dev/null || true
    fail "$1"
  }
  said() { echo "step $step: $1 ($(($(date +%s) - started)) s)"; }
  lost() { walk_fail "step $step: $1"; }
  # click X Y [BUTTON]: the shortest click xdotool makes, press and
  # release at once, as a quick hand makes it (the game counts a press and
  # release within one frame as a click); press clicks through it, with
  # BUTTON when set.
  click() {
    xdotool mousemove $(($1 + ox)) $2
    sleep 0.15
    xdotool click ${3:-${BUTTON:-1}}
  }
  # Keys go through key_once: most keys of the walk toggle (F6 into a test
  # game and back, Escape into the pause window and out, Alt+P), and a
  # second press on a slow frame would undo the first.
  # The game writes each picture whole within the frame that took F10, and
  # the pictures are read only after the game has ended: f10 takes the
  # newest at once.
  whole_shot() { file=$folder/$(ls "$folder" | grep "^Caskwel Screen Shot [0-9]*\.TGA$" | sort | tail -n 1); }

  # ---- Reading the screen ----
  # matching REGEX X1 X2 Y1 Y2: how many points of the box in the last dump
  # have a colour the pattern matches.
  matching() {
    pattern=$1
    shift
    colours "$@" | grep -cE "$pattern" || true
  }
  # The pale blue-white of the property window'"'"'s labels and lists.
  pale() { matching "^(white|[8-F][0-9A-F][A-F][0-9A-F][B-F][0-9A-F])$" "$@"; }
  # The faces of the bricks the designer lays, by colour: red, orange,
  # grey, and the dull green of the row.
  RED="^[9-F][0-9A-F][2-5][0-9A-F][2-6][0-9A-F]$"
  ORANGE="^[A-F][0-9A-F][6-A][0-9A-F][0-5][0-9A-F]$"
  GREY="^[6-B][0-9A-F][6-B][0-9A-F][7-B][0-9A-F]$"
  ROW="^[2-7][0-9A-F][3-8][0-9A-F][2-7][0-9A-F]$"
  # brick REGEX X Y: the face of a brick of that colour is centred there
  # (most points of a 24 x 8 box around the centre).
  brick() { [ "$(matching "$1" $(($2 - 12)) $(($2 + 12)) $(($3 - 4)) $(($3 + 4)))" -ge 40 ]; }

  # find_title X1 X2 Y1 Y2: a window'"'"'s title in the box of the last dump,
  # wherever the window stands: the top row (every 3rd point) with 8 or
  # more points of the titles'"'"' gold is ty, the middle of the gold points
  # of that row and the next 9 pixels (the title'"'"'s middle) tx; false when
  # no row has them. The box'"'"'s points are listed once.
  find_title() {
    if [ "${where_box:-}" != "$*" ]; then
      points $1 $2 $3 $4 3 > "$XDG_RUNTIME_DIR/where.txt"
      where_box="$*"
    fi
    found=$("$PROBE" "$dump" $(cat "$XDG_RUNTIME_DIR/where.txt") | tail -n +2 |
      paste -d " " "$XDG_RUNTIME_DIR/where.txt" - |
      awk "\$2 ~ /^[D-F][0-9A-F][A-F][0-9A-F][5-9A-C][0-9A-F]\$/ { split(\$1, p, \",\"); n[p[2]]++; s[p[2]] += p[1] }
        END { for (y in n) if (n[y] >= 8 && (top == \"\" || y + 0 < top)) top = y + 0
              if (top == \"\") exit
              for (y in n) if (y + 0 >= top && y + 0 <= top + 9) { sum += s[y]; count += n[y] }
              print int(sum / count) - $ox, top }")
    [ -n "$found" ] || return 1
    tx=${found% *}
    ty=${found#* }
  }

  # The windows of the walk.
  # The editor: the palette'"'"'s menu bar at the top right.
  is_editor() { [ "$(light 612 790 25 37)" -ge 12 ]; }
  # A tutorial page: its dark blue panel across the middle of the playfield
  # (over the first round'"'"'s lava, which holds no blue).
  page_open() { [ "$(matching "^[0-3][0-9A-F][1-5][0-9A-F][2-7][0-9A-F]$" 80 520 302 318)" -ge 1000 ]; }
  no_page() { ! page_open; }

  # ---- Dragging ----
  # rdrag X1 X2 Y: a right drag along a row from the row'"'"'s first brick,
  # laid before at X1,Y: a brick'"'"'s width (40) a motion, each motion
  # waiting for the brick it lays. The game takes the pointer once a
  # frame: the press where it was made, then the pointer where it went by
  # then, laying a brick at every place the pointer passed since.
  rdrag() {
    xdotool mousemove $1 $3 mousedown 3
    x=$1
    while [ $x -lt $2 ]; do
      x=$((x + 40))
      xdotool mousemove $((x + 2)) $3
      await "the row'"'"'s brick at $x,$3" row_brick $x $3
    done
    xdotool mouseup 3
  }
  # row_brick X Y: the face of a brick of the row laid at X,Y (40 by 22,
  # centred there), probed on its left half, clear of the pointer standing
  # on its middle (the arrow hangs right and down from its tip).
  row_brick() { [ "$(matching "$ROW" $(($1 - 16)) $(($1 - 2)) $(($2 - 8)) $(($2 + 8)))" -ge 40 ]; }
  # drag_band X1 Y1 X2 Y2: a left drag from empty space, a band. The band
  # starts where the press was made, however late the game takes it, and
  # ends where the release was.
  drag_band() {
    xdotool mousemove $1 $2
    sleep 0.15
    xdotool mousedown 1
    for t in 1 2 3 4; do
      xdotool mousemove $(($1 + ($3 - $1) * t / 4)) $(($2 + ($4 - $2) * t / 4))
      sleep 0.1
    done
    sleep 0.1
    xdotool mouseup 1
  }

  started=$(date +%s)
  vd_start_wm
  vd_start_game "$1"
  vd_wait_window

  # ---- 1. The shipped set refuses changes ----
  step=1
  await "main menu" is_menu
  f10 "1 main menu"
  xdotool key F6
  await "the editor on the standard set" is_editor
  # close_page: a page swallows clicks until its delay has passed, then
  # closes on one: a click every half second until it has gone.
  close_page() {
    tries=0
    while :; do
      dump
      no_page && break
      tries=$((tries + 1))
      [ $tries -gt 20 ] && walk_fail "step $step: the page does not close"
      click 300 450
      sleep 0.5
    done
    said "the page closed by a click"
  }
  # The editor greets a designer with its page.
  close_page
  f10 "1 the editor on the standard set"
  BUTTON=3 press 320 230 "Editor Cannot Modify after a right click" page_open
  # A tutorial page takes every key, F10 too (it closes on a key once its
  # delay has passed): the page is kept from the display'"'"'s dump instead.
  python3 "$TO_PNG" "$dump" "$OUTPUT/1 Editor Cannot Modify (display).png" ||
    walk_fail "step 1: the page'"'"'s picture could not be kept"
  [ "$(cksum < "$STANDARD")" = "$BEFORE" ] || walk_fail "step 1: the shipped round changed"
  close_page

  # ---- 2. A round set of the designer'"'"'s own ----
  step=2
  dump
  colours 100 540 130 160 > "$XDG_RUNTIME_DIR/standard.txt"
  file_menu() { [ "$(light 584 730 47 59)" -ge 15 ]; }
  press 623 31 "the File menu" file_menu
  press 657 53 "Select Round Set" title 330 470 165 177
  press 388 420 "New Round Set" title 340 460 261 273
  xdotool type --delay 100 "Designer"
  sleep 0.3
  f10 "2 New Round Set, a name"
  listed() { ! title 340 460 261 273 && [ "$(light 153 230 223 233)" -ge 10 ]; }
  press 368 325 "the new set listed" listed
  press 200 228 "the new set chosen" sh -c true
  f10 "2 Select Round Set, the new set"
  new_round() { ! title 330 470 165 177 && is_editor && changed 100 540 130 160 "$XDG_RUNTIME_DIR/standard.txt"; }
  press 337 420 "the editor on the new set'"'"'s first round" new_round
  f10 "2 the first round of the new set"

  # ---- 3. Bricks laid with the style buttons and the right button ----
  step=3
  # lay STYLE_X STYLE_Y X Y COLOUR WHAT: the style button clicked, then a
  # right click at X,Y until the brick shows in the colour. The game takes
  # both where they were made, in the order they were made, however late
  # its frame comes.
  lay() {
    click $1 $2
    BUTTON=3 press $3 $4 "$6 laid" brick "$5" $3 $4
  }
  lay 756 222 150 230 "$RED" "a red brick"
  lay 713 222 330 250 "$ORANGE" "an orange brick"
  lay 671 249 470 270 "$GREY" "a grey brick"
  # The row'"'"'s bricks stand 40 apart from 100, each centred where it was
  # laid: the row is probed where two meet, clear of the pointer at its end.
  click 629 222
  BUTTON=3 press 100 330 "the row'"'"'s first brick" row_brick 100 330
  rdrag 100 380 330
  row() { brick "$ROW" 120 330 && brick "$ROW" 240 330 && brick "$ROW" 360 330; }
  await "the row of the fourth style" row
  f10 "3 four styles laid"

  # ---- 4. A property window, a plug-in and Back ----
  step=4
  click 150 230
  sleep 0.4
  key_once Return "the red brick'"'"'s property window" title 95 350 345 358
  f10 "4 the property window of the brick"
  # A new slot makes the window one row taller; it is kept inside the
  # screen, so it stands 34 pixels higher from then on (and the plug-in'"'"'s
  # own window opens at its place).
  slot() { [ "$(pale 60 200 499 513)" -ge 10 ]; }
  press 322 540 "an empty plug-in slot" slot
  classes() { [ "$(pale 237 330 190 216)" -ge 40 ]; }
  press 360 506 "the plug-in classes" classes
  move_open() { [ "$(pale 245 345 301 312)" -ge 8 ]; }
  press 252 226 "the Move folder open" move_open
  f10 "4 the plug-in classes, Move open"
  chosen() { ! classes && [ "$(pale 565 600 501 512)" -ge 5 ]; }
  press 275 306 "Orbit chosen" chosen
  back_shown() { [ "$(pale 22 52 312 323)" -ge 6 ]; }
  press 385 506 "the plug-in'"'"'s own window" back_shown
  click 185 438
  sleep 0.3
  xdotool key End BackSpace BackSpace BackSpace 3 Tab
  sleep 0.5
  f10 "4 the plug-in, a value changed"
  brick_again() { ! back_shown && slot; }
  press 30 317 "Back to the brick" brick_again
  press 385 506 "the plug-in again" back_shown
  xdotool mousemove 300 376
  sleep 0.2
  xdotool click 8
  await "the first extra button back to the brick" brick_again
  f10 "4 back at the brick"
  closed() { ! title 95 350 311 324; }
  press 611 311 "the property window closed" closed

  # Two bricks named in their property windows, then a script reference
  # naming both: the grey brick moves along the path "Path Name" names, and
  # its "Pick" picks the orange and grey bricks with a click and a Ctrl+click.
  # name_brick X Y NAME: the brick at X,Y selected, its window opened with
  # Enter, NAME typed into its "Name" row.
  name_brick() {
    click $1 $2
    sleep 0.4
    key_once Return "the property window of the brick at $1,$2" title 95 350 311 324
    click 320 404
    sleep 0.3
    xdotool type --delay 100 "$3"
    xdotool key Tab
    sleep 0.3
  }
  name_brick 330 250 Door
  f10 "4 the orange brick named Door"
  press 433 311 "the orange brick'"'"'s window closed" closed
  name_brick 470 270 Lamp
  press 322 506 "an empty plug-in slot on the grey brick" slot
  press 360 506 "the plug-in classes" classes
  press 252 226 "the Move folder open" move_open
  along_chosen() { ! classes && [ "$(pale 345 385 499 513)" -ge 5 ]; }
  press 290 258 "Move Along Path chosen" along_chosen
  press 275 506 "the plug-in'"'"'s own window" back_shown
  # The picker opens where it places itself, clear of the bricks, with the
  # property window and the palette hidden: the one title on the screen
  # finds it, and its names box and "OK" are found from its title.
  picker_shown() { ! back_shown && find_title 0 610 0 598; }
  press 436 404 "Select Layer Part" picker_shown
  echo "the picker'"'"'s title at $tx,$ty"
  picker() { title $((tx - 68)) $((tx + 67)) $((ty - 2)) $((ty + 10)); }
  names_box="$((tx - 240)) $((tx - 80)) $((ty + 26)) $((ty + 38))"
  dump
  colours $names_box > "$XDG_RUNTIME_DIR/names0.txt"
  press 330 250 "the orange brick picked" changed $names_box "$XDG_RUNTIME_DIR/names0.txt"
  colours $names_box > "$XDG_RUNTIME_DIR/names1.txt"
  xdotool mousemove 470 270
  sleep 0.15
  xdotool keydown ctrl click 1 keyup ctrl
  await "the grey brick picked with Ctrl" changed $names_box "$XDG_RUNTIME_DIR/names1.txt"
  f10 "4 two bricks picked, a click and a Ctrl+click"
  picked() { ! picker && back_shown; }
  press $((tx + 129)) $((ty + 33)) "OK: the plug-in'"'"'s window again" picked
  f10 "4 the names written into Path Name"
  press 553 311 "the grey brick'"'"'s window closed" closed

  # ---- 5. A path polygon and its path ----
  step=5
  # The path polygon is a style of the Chrome Blue background: the round
  # takes that background, and the palette its styles.
  backgrounds() { [ "$(pale 700 798 130 220)" -ge 100 ]; }
  press 760 112 "the list of backgrounds" backgrounds
  dump
  colours 20 600 380 580 > "$XDG_RUNTIME_DIR/lava.txt"
  press 740 151 "the Chrome Blue background" changed 20 600 380 580 "$XDG_RUNTIME_DIR/lava.txt"
  click 671 249
  sleep 0.4
  dump
  colours 540 580 160 180 > "$XDG_RUNTIME_DIR/empty.txt"
  BUTTON=3 press 560 170 "a path polygon brick" changed 540 580 160 180 "$XDG_RUNTIME_DIR/empty.txt"
  # Ed.Poly: the check box shows its cross.
  ed_poly() { [ "$(pale 611 621 152 164)" -ge 4 ]; }
  key_once alt+p "Ed.Poly on" ed_poly
  for at in "420 160" "580 160" "580 300" "420 300"; do
    click $at
    sleep 0.4
  done
  dump
  colours 420 580 300 302 > "$XDG_RUNTIME_DIR/open.txt"
  BUTTON=3 press 420 300 "the path closed by a right click" changed 420 580 300 302 "$XDG_RUNTIME_DIR/open.txt"
  f10 "5 a path clicked and closed"
  no_ed_poly() { ! ed_poly; }
  key_once alt+p "Ed.Poly off" no_ed_poly

  # ---- 6. Three bricks aligned and spaced ----
  step=6
  aligned() { brick "$RED" 150 230 && brick "$ORANGE" 310 230 && brick "$GREY" 470 230; }
  # Until the bricks stand in one line: the band and the keys again, over
  # the same box, come to the same line.
  attempts=0
  while :; do
    drag_band 110 200 520 295
    sleep 0.3
    xdotool key alt+8
    sleep 0.3
    xdotool key alt+e
    tries=0
    while [ $tries -lt 20 ]; do
      sleep 0.25
      dump
      aligned && break 2
      tries=$((tries + 1))
    done
    attempts=$((attempts + 1))
    [ $attempts -ge 4 ] && walk_fail "step 6: the three bricks not in one line after 4 bands"
  done
  said "the three bricks in one line, evenly spaced"
  f10 "6 aligned and spaced"

  # ---- 7. Copied into the next round ----
  step=7
  xdotool key ctrl+c
  sleep 0.3
  dump
  colours 636 656 52 66 > "$XDG_RUNTIME_DIR/round1.txt"
  round2() { changed 636 656 52 66 "$XDG_RUNTIME_DIR/round1.txt" && ! brick "$RED" 150 230; }
  press 669 59 "the next round" round2
  f10 "7 the next round"
  xdotool mousemove 150 420
  sleep 0.3
  pasted() { brick "$RED" 150 420 && brick "$ORANGE" 310 420 && brick "$GREY" 470 420; }
  key_once ctrl+v "the copies under the mouse" pasted
  f10 "7 pasted under the mouse"

  # ---- 8. Test play and back ----
  step=8
  # The test game: the palette gone, the copies laid (the orange and grey
  # ones stand still; the red one circles).
  playing() { ! is_editor && brick "$ORANGE" 310 420 && brick "$GREY" 470 420; }
  key_once F6 "the test game" playing
  dump
  colours 690 792 182 196 > "$XDG_RUNTIME_DIR/time0.txt"
  press 320 450 "the ball launched: the clock runs" changed 690 792 182 196 "$XDG_RUNTIME_DIR/time0.txt"
  f10 "8 the test game"
  pause() { title 370 430 209 219; }
  key_once Escape "Pause" pause
  f10 "8 Pause"
  # "Abort Game" asks "End Game Confirmation" only when the game has scored:
  # a test game starts flagged as cheated, at 0 points, but a brick the ball
  # hit before Escape counts. Either way the editor comes back.
  back() { is_editor && brick "$RED" 150 420; }
  confirm() { title 300 500 262 274; }
  aborted() { back || confirm; }
  press 400 307 "the test game aborted" aborted
  if confirm; then
    f10 "8 End Game Confirmation"
    press 510 323 "the editor back on the same round" back
  fi
  f10 "8 the editor again"

  # ---- 9. Exit ----
  step=9
  press 623 31 "the File menu" file_menu
  press 595 121 "the main menu after Exit" is_menu
  [ -s "$folder/Rounds/Designer.VantorelKV" ] || walk_fail "step 9: no Rounds/Designer.VantorelKV"
  f10 "9 main menu"

  # ---- 10. The new set played ----
  step=10
  press 720 202 "Select Player" title 345 455 256 268
  press 400 291 "New Game Options" title 330 470 68 78
  f10 "10 New Game Options with the new set"
  # Every round of a set of one'"'"'s own is open: the first check point
  # offers its ten rounds. The red brick circles on its orbit in play; the
  # others stand still.
  press 399 220 "the rounds of the set" title 330 470 153 165
  laid() { brick "$ORANGE" 310 230 && brick "$GREY" 470 230 && row; }
  press 160 255 "the first round laid as the designer left it" laid
  # The last picture: the round laid, before the ball (which breaks the
  # bricks) is launched; the bricks stood there as it was taken.
  f10 "10 the first round of the new set laid"
  dump
  laid || walk_fail "step 10: the bricks moved while the screenshot was taken"
  colours 690 792 182 196 > "$XDG_RUNTIME_DIR/time0.txt"
  press 320 450 "the ball launched: the clock runs" changed 690 792 182 196 "$XDG_RUNTIME_DIR/time0.txt"

  vd_close_game
' "$game"

# The pictures: each screenshot as a PNG, the labelled contact sheet, and
# every picture differs from the one before it.
previous=""
while IFS="=" read -r label file; do
  if [ -n "$previous" ] && cmp -s "$previous" "$file"; then
    echo "\"$label\" shows the same picture as the step before"
    exit 1
  fi
  previous=$file
done < "$vd_work/shots.txt"
"$IMGTOOL" shots "$folder" "$output" < "$vd_work/shots.txt" || { echo "imgtool could not make the contact sheet"; exit 1; }

# The set as the game saved it, read back by objtool.
set_file="$folder/Rounds/Designer.VantorelKV"
"$OBJTOOL" normalize --game "$folder" "$set_file" > "$output/Designer.txt" || { echo "objtool cannot read $set_file"; exit 1; }
# round N: the text of the set's Nth round.
round() { awk -v n="$1" '/^\t\tRound=CBrickLayout/ { r++ } r == n' "$output/Designer.txt"; }
round 1 > "$output/round1.txt"
round 2 > "$output/round2.txt"
# holds FILE WHAT POSITION...: every brick position is in the round.
holds() {
  file=$1 what=$2
  shift 2
  for at in "$@"; do
    grep -q "Brick Position=$at$(printf '\r')\?$" "$file" || { echo "the set read back lacks $what: no brick at $at"; exit 1; }
  done
}
# A brick's position is its sprite's centre less (34, 23).
holds "$output/round1.txt" "the three bricks aligned and spaced" 116.000000,207.000000 276.000000,207.000000 436.000000,207.000000
holds "$output/round1.txt" "the row, its bricks touching" 66.000000,307.000000 106.000000,307.000000 146.000000,307.000000 \
  186.000000,307.000000 226.000000,307.000000 266.000000,307.000000 306.000000,307.000000 346.000000,307.000000
holds "$output/round2.txt" "the pasted copies" 116.000000,397.000000 276.000000,397.000000 436.000000,397.000000
# The path, clicked relative to the path polygon brick at (560, 170).
grep -A8 "Brick=CBrickPathPolygon" "$output/round1.txt" | grep -qE "m_Polygon=-140, -10, 20, -10, 20, 130, -140, 130" ||
  { echo "the set read back lacks the path clicked in step 5"; exit 1; }
grep -q "CBrickPlugInOrbit" "$output/round1.txt" || { echo "the set read back holds no orbit plug-in"; exit 1; }
grep -q "Seconds Per Rotation=3" "$output/round1.txt" || { echo "the set read back lacks the plug-in's value"; exit 1; }
# The names typed into the bricks' windows, and the two picked into the
# reference of the grey brick's path plug-in.
for name in Door Lamp; do
  grep -q "^[[:space:]]*Name=$name$(printf '\r')\?$" "$output/round1.txt" || { echo "the set read back lacks the brick named $name"; exit 1; }
done
grep -A3 "Path=CScriptReferenceToTarget" "$output/round1.txt" | grep -q "Name=Door, Lamp$(printf '\r')\?$" ||
  { echo "the set read back lacks the picked names \"Door, Lamp\" in Path Name"; exit 1; }
echo "the walk passed in $(($(date +%s) - walk_started)) s; its pictures and the set read back are in $output"
