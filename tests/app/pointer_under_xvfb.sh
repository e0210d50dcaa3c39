#!/bin/sh
# The pointer in full screen on a desktop wider than the picture (Xvfb,
# 1280x720: the 800 x 600 picture is scaled to 960 x 720 with black bars of
# 160 pixels either side, the playfield left of the scoreboard ending at
# x 911). A round is started, then the pointer goes to the middle, to the
# picture's right edge (x 1119) and to the desktop's right edge (x 1279).
# The ship is found by its light blue bar on the screen rows 650 to 658
# (read by xwd_probe): it must follow the pointer to the right, stand in the
# same place at the desktop's edge as at the picture's (where the steering
# rule puts it, at the playfield's right end), and never reach the bar.
# Usage: pointer_under_xvfb.sh <game executable> <xwd_probe executable> <data folder>
set -eu
. "$(dirname "$0")/virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game_folder=$XDG_RUNTIME_DIR/game
mkdir -p "$game_folder"
cp -r "$(cd "$3" && pwd)" "$game_folder/Data"
cp "$1" "$game_folder/tessaline"
cd "$game_folder"

vd_run 1280x720 pointer_under_xvfb '
  . "$VD_LIB"
  points=""
  for y in 650 654 658; do
    x=0
    while [ $x -lt 1280 ]; do points="$points $x,$y"; x=$((x + 2)); done
  done
  # ship NAME: a shot, and "LEFT RIGHT" of the ship bar'"'"'s light blue
  # points (blue near full, red and green lighter than the playfield'"'"'s
  # reds), or nothing when the ship is not on the rows.
  ship() {
    kill -0 $pid 2> /dev/null || fail "the game ended by itself"
    xwd -silent -root > "$XDG_RUNTIME_DIR/$1.xwd" || fail "xwd could not read the display"
    "$PROBE" "$XDG_RUNTIME_DIR/$1.xwd" $points | tail -n +2 > "$XDG_RUNTIME_DIR/$1.txt" ||
      fail "xwd_probe could not read the dump"
    echo $points | tr " " "\n" | paste -d " " - "$XDG_RUNTIME_DIR/$1.txt" | awk "
      function hex(s,  n, i) { n = 0; for (i = 1; i <= 2; i++) n = n * 16 + index(\"0123456789ABCDEF\", substr(s, i, 1)) - 1; return n }
      length(\$2) == 6 {
        split(\$1, at, \",\")
        r = hex(substr(\$2, 1, 2)); g = hex(substr(\$2, 3, 2)); b = hex(substr(\$2, 5, 2))
        if (b >= 240 && g >= 176 && r >= 128 && r <= 184) { if (n == 0 || at[1] < lo) lo = at[1]; if (at[1] > hi) hi = at[1]; n++ }
      }
      END { if (n > 0) print lo, hi }"
  }
  # at NAME X: the pointer to X; the ship once it has stopped (two shots
  # half a second apart agree), at most ten shots.
  at() {
    xdotool mousemove "$2" 690
    sleep 0.5
    before=$(ship "$1")
    i=0
    while [ $i -lt 10 ]; do
      sleep 0.5
      now=$(ship "$1")
      [ "$now" = "$before" ] && break
      before=$now
      i=$((i + 1))
    done
    echo "$now"
  }

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window
  # The ship shows once the round is there (a sanitizer build on a loaded
  # machine loads for many seconds).
  tries=0
  while [ -z "$(ship loading)" ]; do
    tries=$((tries + 1))
    [ $tries -gt 90 ] && fail "no ship within 90 s"
    sleep 1
  done
  # A click skips the laying of the round.
  xdotool mousemove 640 690 click 1
  sleep 1
  middle=$(at middle 640)
  picture=$(at picture_edge 1119)
  desktop=$(at desktop_edge 1279)
  echo "the ship from x to x: in the middle $middle, at the picture edge $picture, at the desktop edge $desktop"
  [ -n "$middle" ] && [ -n "$picture" ] && [ -n "$desktop" ] || fail "the ship is not on its rows"
  [ "${picture#* }" -gt "${middle#* }" ] || fail "the ship did not follow the pointer to the right"
  [ "$desktop" = "$picture" ] || fail "the ship moved on when the pointer left the picture for the black bar"
  [ "${desktop#* }" -le 911 ] || fail "the ship is drawn beyond the playfield"
  vd_close_game
  echo "the ship stays in the playfield with the pointer at the desktop edge"
' "$game_folder/tessaline"
