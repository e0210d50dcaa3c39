#!/bin/sh
# The shipped game started on a virtual X display (Xvfb, 800x600, so the
# full-screen game maps one to one onto the display) over a copy of the
# assembled data set holding two damaged files of the player's:
#   - "Rounds/Cut.VantorelKV", a round set of the player's own (one
#     compressed block, as the game saves one) cut in the middle, beside a
#     whole one, "Rounds/Whole.VantorelKV";
#   - "Stats.dat", the statistics (a compressed block too) cut short.
# The walk:
#   1. the start names the cut set in a "Round Set Not Read" box in front
#      of the main menu; Enter closes it;
#   2. "Play Game", the guest, "New Game Options" on the standard set;
#      "Change" lists the round sets (the whole set of the player's, the
#      cut one not), Escape goes back to the player;
#   3. the guest again, check point 1: a game; clicks launch the ball and
#      break bricks (the scoreboard's score changes);
#   4. Escape, "Suspend Game", the confirmation, "Game Suspended", the main
#      menu, "Exit": code 0, no sanitizer report in the log;
# and afterwards: the cut set was moved aside as "Cut.VantorelKV damaged 00"
# with every byte, the error output named it once with its reason and the
# place it went, and the cut statistics were kept aside as
# "Stats.dat damaged 00" with their bytes.
# Then the game starts again over forty cut sets (the cut one put back and
# 39 more copies of it):
#   5. the "Round Set Not Read" box in front of the main menu fits the
#      screen: down two columns through it, the rows where it differs from
#      the main menu (dumped once Enter has closed it) begin below the top
#      of the screen and end above its bottom; the close request ends the
#      game with code 0, the error output named all forty, and each was
#      moved aside with its bytes.
# Every wait watches the screen (dumps read by xwd_probe), never a fixed
# sleep alone. F10 at every step: the pictures are kept as PNG with a
# labelled contact sheet in the output folder.
# Usage: damaged_files_walk_under_xvfb.sh <game executable> <xwd_probe> <imgtool> <output folder>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox python3
export PROBE="$2" IMGTOOL="$3"
unset TESSALINE_TEST_PATTERN
output=$4
rm -rf "$output"
mkdir -p "$output"

game=$(vd_copy_game "$1")
folder=$(dirname "$game")
vd_need_data "$1" "$folder/Data/Resources/Template.Vantorel" "$folder/Data/Resources/UI Layout.Object.txt"
rm -f "$folder/Stats.dat" "$folder"/*.CFG

# The player's files, each one compressed block as the game writes them
# (a marker byte 1, the compressed and the whole size, then a zlib
# stream): a set of two copies of "Template" (whole, and cut in the
# middle), and statistics naming the cut set (cut short).
mkdir -p "$folder/Rounds"
python3 - "$folder" << 'EOF'
import struct, sys, zlib
folder = sys.argv[1]
def block(text):
    data = text.encode("latin-1")
    packed = zlib.compress(data, 6)
    return bytes([1]) + struct.pack("<ii", len(packed), len(data)) + packed
with open(folder + "/Data/Resources/Template.Vantorel", "rb") as f:
    lines = f.read().decode("latin-1").split("\r\n")
# The round's block, one level deeper, as a round inside a set.
body = "\r\n".join("\t\t" + line if line else line for line in lines[1:]).rstrip()
text = "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Whole\r\n\tRound List=Array\r\n\t{\r\n"
text += ("\t\tRound=CBrickLayout\r\n" + body + "\r\n") * 2
text += "\t}\r\n}\r\n"
whole = block(text)
open(folder + "/Rounds/Whole.VantorelKV", "wb").write(whole)
open(folder + "/Rounds/Cut.VantorelKV", "wb").write(whole[: len(whole) // 2])
stats = block("CStats\r\n{\r\n\tRound Set=./Rounds/Cut\r\n\tCurrent Player=0\r\n}\r\n")
open(folder + "/Stats.dat", "wb").write(stats[: len(stats) - 6])
EOF
cp "$folder/Rounds/Cut.VantorelKV" "$vd_work/cut-set"
cp "$folder/Stats.dat" "$vd_work/cut-stats"
export OUTPUT="$output"

vd_run 800x600 damaged_files_walk_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")
  shots=$XDG_RUNTIME_DIR/shots.txt
  began=$(date +%s)
  said() { echo "step $step: $1 ($(($(date +%s) - began)) s)"; }
  lost() { fail "step $step: $1"; }
  : > "$shots"

  # The box that names the cut set: its gold title above the middle of the
  # screen.
  named() { title 320 480 232 244; }
  not_named() { ! named && is_menu; }

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window

  # ---- 1. The cut set named in front of the main menu ----
  step=1
  await "the box naming the cut set over the main menu" eval "named && is_menu"
  f10 "1 Round Set Not Read"
  key Return "the main menu without the box" not_named
  f10 "1 main menu"

  # ---- 2. The round sets offered ----
  step=2
  press 720 202 "Select Player with the guest alone" title 345 455 256 268
  press 400 291 "New Game Options" title 330 470 68 78
  f10 "2 New Game Options on the standard set"
  press 610 122 "Select Round Set" title 330 470 160 200
  f10 "2 Select Round Set"
  key Escape "Select Player again" title 345 455 256 268

  # ---- 3. A game ----
  step=3
  press 400 291 "New Game Options" title 330 470 68 78
  press 220 218 "a game at check point 1" is_game
  f10 "3 the game"
  dump
  colours 700 792 218 232 > "$XDG_RUNTIME_DIR/score0.txt"
  # Clicks launch the ball and close the tutorial pages the first bricks
  # open; the ship follows the pointer.
  press 320 450 "points on the scoreboard" changed 700 792 218 232 "$XDG_RUNTIME_DIR/score0.txt"
  f10 "3 points on the scoreboard"

  # ---- 4. Leaving ----
  step=4
  key Escape "Pause" title 370 430 209 219
  press 400 339 "Suspend Game Confirmation" title 280 520 240 250
  press 455 346 "Game Suspended over the main menu" title 330 470 254 264
  f10 "4 Game Suspended"
  press 399 332 "main menu" is_menu
  exit_by_menu "the game"
  cp "$log" "$XDG_RUNTIME_DIR/kept.log"
' "$game"

log=$vd_work/kept.log
cmp -s "$folder/Rounds/Cut.VantorelKV damaged 00" "$vd_work/cut-set" ||
  { ls -la "$folder/Rounds"; echo "the cut set was not moved aside with its bytes"; exit 1; }
[ ! -e "$folder/Rounds/Cut.VantorelKV" ] || { echo "the cut set is still at its name"; exit 1; }
[ "$(grep -c "^\./Rounds/Cut\.VantorelKV: cannot be read: its packed contents are damaged; it is kept as \"Cut\.VantorelKV damaged 00\"$" "$log")" -eq 1 ] ||
  { cat "$log"; echo "the error output did not name the cut set once"; exit 1; }
! grep -q "Whole" "$log" || { cat "$log"; echo "the whole set was named"; exit 1; }
cmp -s "$folder/Stats.dat damaged 00" "$vd_work/cut-stats" ||
  { ls -la "$folder"; echo "the cut statistics were not kept aside as \"Stats.dat damaged 00\""; exit 1; }
[ -s "$folder/Stats.dat" ] || { echo "no new Stats.dat after the walk"; exit 1; }
echo "the cut set and the cut statistics were kept aside; the set was named once"

# ---- 5. Forty sets that do not read ----
rm -f "$folder/Rounds/Cut.VantorelKV damaged 00"
cp "$vd_work/cut-set" "$folder/Rounds/Cut.VantorelKV"
i=1
while [ $i -lt 40 ]; do
  cp "$vd_work/cut-set" "$folder/Rounds/Cut $(printf "%02d" $i).VantorelKV"
  i=$((i + 1))
done
vd_run 800x600 damaged_files_walk_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")
  shots=$XDG_RUNTIME_DIR/shots.txt
  step=5
  said() { echo "step $step: $1"; }
  lost() { fail "step $step: $1"; }

  # The box: its gold title in the upper half of the screen.
  boxed() { title 300 500 0 299; }
  not_boxed() { ! boxed && is_menu; }
  # The rows of column X where the box dump differs from the menu dump:
  # "FIRST LAST COUNT" (screen rows 0 to 599) of the longest run of such
  # rows, gaps of up to four rows closed. The background round of the menu
  # moves on between the two dumps, so a ball or the flash of a brick
  # elsewhere in the column may differ too; it is no part of the box.
  rows() {
    "$PROBE" "$XDG_RUNTIME_DIR/box.xwd" $(points $1 $1 0 599 1) | tail -n +2 > "$XDG_RUNTIME_DIR/box-column.txt"
    "$PROBE" "$XDG_RUNTIME_DIR/menu.xwd" $(points $1 $1 0 599 1) | tail -n +2 > "$XDG_RUNTIME_DIR/menu-column.txt"
    paste -d " " "$XDG_RUNTIME_DIR/box-column.txt" "$XDG_RUNTIME_DIR/menu-column.txt" |
      awk "function keep() { if (s != \"\" && (bs == \"\" || e - s > be - bs)) { bs = s; be = e; bc = c } }
           \$1 != \$2 { r = NR - 1; if (s != \"\" && r - e > 4) { keep(); s = \"\" } if (s == \"\") { s = r; c = 0 } e = r; c++ }
           END { keep(); print bs, be, bc }"
  }

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window
  await "the box naming forty sets over the main menu" eval "boxed && is_menu"
  f10 "5 forty sets not read"
  dump "$XDG_RUNTIME_DIR/box.xwd"
  key Return "the main menu without the box" not_boxed
  dump "$XDG_RUNTIME_DIR/menu.xwd"
  for x in 250 560; do
    set -- $(rows $x)
    [ $# -eq 3 ] || fail "step 5: the box does not show in column $x"
    first=$1 last=$2 count=$3
    said "column $x: the box covers rows $first to $last ($count rows differ)"
    [ "$first" -gt 0 ] || fail "step 5: the box reaches above the top of the screen (column $x)"
    [ "$last" -lt 599 ] || fail "step 5: the box reaches below the bottom of the screen (column $x)"
    [ $((count * 10)) -ge $(((last - first + 1) * 7)) ] || fail "step 5: column $x: rows $first to $last are no box"
  done
  cp "$log" "$XDG_RUNTIME_DIR/forty.log"
  vd_close_game
  ! grep -qE "AddressSanitizer|runtime error|FATAL|Fatal Error" "$log" || fail "step 5: a report in the log"
' "$game"
named=$(grep -c "^\./Rounds/Cut.*\.VantorelKV: cannot be read: its packed contents are damaged; it is kept as \"Cut.*\.VantorelKV damaged 00\"$" \
  "$vd_work/forty.log" || true)
[ "$named" -eq 40 ] || { cat "$vd_work/forty.log"; echo "the error output named $named of the forty cut sets"; exit 1; }
aside=0
for kept in "$folder"/Rounds/Cut*.VantorelKV\ damaged\ 00; do
  cmp -s "$kept" "$vd_work/cut-set" && aside=$((aside + 1))
done
[ "$aside" -eq 40 ] || { ls -la "$folder/Rounds"; echo "$aside of the forty cut sets were moved aside with their bytes"; exit 1; }
echo "the forty cut sets were named on the error output, and their box fits the screen"

# The pictures: each screenshot as a PNG and the labelled contact sheet.
"$IMGTOOL" shots "$folder" "$output" < "$vd_work/shots.txt" || { echo "imgtool could not make the contact sheet"; exit 1; }
echo "the walk passed; its pictures are in $output"
