#!/bin/sh
# The game in full screen on a desktop wider than its picture (Xvfb,
# 1024x600: the 800 x 600 picture stands unscaled in the middle, between
# black bars of 112 pixels, so a picture point X,Y is the desktop point
# X+112,Y), over a copy of the assembled data set with no "Stats.dat" and
# no settings file. The script waits on the screen: it polls screen dumps
# (xwd, read by xwd_probe), never a fixed sleep for the game.
#   1. the main menu: a click on the empty background (not on a button)
#      launches a ball from a teleporter of the round behind the menu
#      toward the click: two dumps taken one after the other show a ball
#      (light blue-grey points where the dump before the click had none)
#      at two different places;
#   2. "Play Game", the guest, check point 1: a game. The ship takes the
#      motion of the pointer: with the pointer thrown to the right edge of
#      the desktop (over the black bar) again and again, the ship goes to
#      the right wall of the playfield each time, whole, left of the
#      scoreboard, never past it; thrown to the left edge, it goes to the
#      left wall, whole again.
# With VD_WINDOW_MANAGER=none the display has no window manager, and the
# game makes its window cover the display itself.
# Usage: full_screen_play_under_xvfb.sh <game executable> <xwd_probe>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game=$(vd_copy_game "$1")
folder=$(dirname "$game")
vd_need_data "$1" "$folder/Data/Resources/UI Layout.Object.txt"
rm -f "$folder/Stats.dat" "$folder"/*.CFG

vd_run 1024x600 full_screen_play_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  # The picture stands 112 pixels from the desktop'"'"'s left edge: the
  # screen functions take picture points.
  ox=112

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window

  # ---- 1. A click on the menu background launches a ball ----
  await "main menu" is_menu
  # The click goes above the teleporters, into the empty sky below the
  # bricks: the ball flies up to them and bounces about for a while. The
  # pointer is there before the dump the ball is looked for against.
  cx=320 cy=200
  xdotool mousemove $((cx + ox)) $cy
  points 14 622 140 584 4 > "$XDG_RUNTIME_DIR/sky.txt"
  # ball FILE: the centre "X Y" of the ball points of the dump FILE (light
  # blue-grey where the dump before the click was not, away from the
  # pointer), or nothing when there are fewer than 4.
  ball() {
    "$PROBE" "$1" $(cat "$XDG_RUNTIME_DIR/sky.txt") | tail -n +2 > "$XDG_RUNTIME_DIR/after.txt"
    paste -d " " "$XDG_RUNTIME_DIR/sky.txt" "$XDG_RUNTIME_DIR/before.txt" "$XDG_RUNTIME_DIR/after.txt" |
      awk -v px=$((cx + ox)) -v py=$cy "
        function hex(s) { return index(\"0123456789ABCDEF\", substr(s, 1, 1)) * 16 + index(\"0123456789ABCDEF\", substr(s, 2, 1)) - 17 }
        \$2 != \$3 && length(\$3) == 6 {
          split(\$1, at, \",\")
          if (at[1] >= px - 4 && at[1] <= px + 24 && at[2] >= py - 4 && at[2] <= py + 32) next
          r = hex(substr(\$3, 1, 2)); g = hex(substr(\$3, 3, 2)); b = hex(substr(\$3, 5, 2))
          if (r >= 96 && g >= r && b >= g && b - r <= 64) { n++; sx += at[1]; sy += at[2] }
        }
        END { if (n >= 4) printf \"%d %d\n\", sx / n, sy / n }"
  }
  clicks=0
  while :; do
    clicks=$((clicks + 1))
    [ $clicks -gt 12 ] && fail "no ball seen moving after 12 clicks on the menu background"
    dump "$XDG_RUNTIME_DIR/before.xwd"
    is_menu || fail "the main menu went away"
    "$PROBE" "$XDG_RUNTIME_DIR/before.xwd" $(cat "$XDG_RUNTIME_DIR/sky.txt") | tail -n +2 > "$XDG_RUNTIME_DIR/before.txt"
    xdotool click 1
    dump "$XDG_RUNTIME_DIR/first.xwd"
    dump "$XDG_RUNTIME_DIR/second.xwd"
    first=$(ball "$XDG_RUNTIME_DIR/first.xwd")
    second=$(ball "$XDG_RUNTIME_DIR/second.xwd")
    echo "click $clicks on the background: a ball at \"$first\", then at \"$second\""
    if [ -n "$first" ] && [ -n "$second" ]; then
      moved=$(echo "$first $second" | awk "{ dx = \$3 - \$1; dy = \$4 - \$2; print (dx * dx + dy * dy >= 16) ? 1 : 0 }")
      [ "$moved" = 1 ] && break
    fi
  done
  echo "a click on the menu background launched a ball, seen moving"

  # ---- 2. The ship at the edges of the desktop ----
  press 720 202 "Select Player" title 345 455 256 268
  press 400 291 "New Game Options" title 330 470 68 78
  press 220 218 "a game at check point 1" is_game
  # The ship: its blue bar (the lava behind it holds no blue), in the band
  # of the ship from the left edge of the picture to the scoreboard (which
  # would hide a ship under it).
  blue_at() {
    colours 0 646 536 554 | paste -d " " "$XDG_RUNTIME_DIR/band.txt" - |
      awk "\$2 ~ /^(blue|[0-7][0-9A-F][4-9A-F][0-9A-F][C-F][0-9A-F])\$/ { split(\$1, at, \",\"); print at[1] - $ox }"
  }
  points 0 646 536 554 > "$XDG_RUNTIME_DIR/band.txt"
  # ship: "COUNT LEFT RIGHT" of the blue points of the ship band.
  ship() { blue_at | awk "NR == 1 { l = \$1; r = \$1 } { n++; if (\$1 < l) l = \$1; if (\$1 > r) r = \$1 } END { print n + 0, l + 0, r + 0 }"; }
  dump
  set -- $(ship)
  whole=$1
  [ "$whole" -ge 6 ] || fail "no ship in the game: $whole blue points"
  echo "the ship at the start: $* (blue points, left, right)"
  # throw EDGE_X NAME TEST: the pointer to the desktop point EDGE_X,300,
  # again until TEST (on "COUNT LEFT RIGHT") holds.
  throw() {
    edge=$1 side=$2 test=$3
    throws=0
    while :; do
      dump
      set -- $(ship)
      "$test" "$@" && break
      throws=$((throws + 1))
      [ $throws -gt 30 ] && fail "the ship did not reach the $side wall: $* (blue points, left, right)"
      xdotool mousemove 512 300
      sleep 0.1
      xdotool mousemove $edge 300
      sleep 0.2
    done
    echo "pointer at the desktop $side edge: the ship $* (blue points, left, right)"
  }
  # Whole (as many blue points as at the start, less a few for the lean),
  # its right end at the right wall of the playfield (x 626), not beyond.
  at_right() { [ "$1" -ge $((whole * 3 / 4)) ] && [ "$3" -ge 600 ] && [ "$3" -le 626 ]; }
  at_left() { [ "$1" -ge $((whole * 3 / 4)) ] && [ "$2" -ge 11 ] && [ "$2" -le 36 ]; }
  throw 1023 right at_right
  # Thrown there again and again (each time from the middle, so that the
  # game sees the pointer move): it comes back to the wall and never goes
  # past it. The ship follows the pointer over some frames, and a loaded
  # machine draws them late: every dump is read until it is back, for up
  # to 30 s.
  for again in 1 2 3 4; do
    xdotool mousemove 512 300
    sleep 0.1
    xdotool mousemove 1023 300
    vd_limit 300
    while :; do
      dump
      set -- $(ship)
      [ "$3" -le 626 ] || fail "thrown to the right edge again, the ship went past the wall: $* (blue points, left, right)"
      at_right "$@" && break
      vd_over && fail "thrown to the right edge again, the ship was not back at the wall within $(vd_seconds $waited) s: $* (blue points, left, right)$vd_cut"
      sleep 0.2
    done
  done
  throw 0 left at_left
  vd_close_game
  echo "in full screen on a wider desktop: a background click launches a ball, the ship stays in the playfield"
' "$game"
