#!/bin/sh
# The shell's pictures on a virtual X display (Xvfb, 800x600, so the
# full-screen game maps one to one onto the display), over a copy of the
# assembled data set with no "Stats.dat" and no settings file, in which
# every brick of the first round has the red style (one page for its hit
# and its destruction) and the page's continue delay is 20 s (room for a key
# that must be swallowed, however slow the machine). SDL's disk audio driver
# writes what the game plays to a file. F10 pictures, kept as PNG in the
# output folder (OUTPUT, the fourth argument):
#   - the main menu in the skin;
#   - the statistics window ("High Scores");
#   - a new game: the scoreboard with an advertisement in its box; what the
#     device receives once the game has begun is not all silence;
#   - the first hit of a red brick opens its tutorial page over the paused
#     game (the clock stands still): a key during the delay leaves it up,
#     a key after the continue line shows closes it, the game goes on;
#     a later hit breaks a red brick and opens no page, and the game still
#     has sound (the page is not an F10 picture: it swallows every key, F10
#     too, so it is kept from a dump of the display).
# A failure keeps the last screen read as failed.png in the output folder.
# Usage: shell_pictures_under_xvfb.sh <game executable> <xwd_probe> <picture_to_png.py> <output folder>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox python3
export PROBE="$2" TO_PNG="$3"
unset TESSALINE_TEST_PATTERN
output=$4
rm -rf "$output"
mkdir -p "$output"

game=$(vd_copy_game "$1")
folder=$(dirname "$game")
round="$folder/Data/Resources/Vantorel Tessaline Standard/01 First Light.Vantorel"
vd_need_data "$1" "$folder/Data/Resources/UI Layout.Object.txt" "$round"
rm -f "$folder/Stats.dat" "$folder"/*.CFG
sed -i "s|Style Sheet=Red/Orange|Style Sheet=Red/Red|" "$round"
# A longer continue delay than shipped (see above).
sed -i "s|Continue Delay=.*|Continue Delay=20|" "$folder/Data/Resources/Tutorial Display Options.Object.txt"
export OUTPUT="$output"

vd_run 800x600 shell_pictures_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")
  audio=$XDG_RUNTIME_DIR/audio.raw

  # ---- Time ----
  # Limits are in seconds of the clock, not in rounds of polling: on a
  # loaded machine one dump and probe can take seconds.
  now() { date +%s; }
  # over START LIMIT: LIMIT seconds have passed since START.
  over() { [ $(($(now) - $1)) -gt $2 ]; }

  # ---- Reading the screen ----
  # A failure keeps the last screen read as OUTPUT/failed.png.
  fail_here() {
    [ -f "$dump" ] && python3 "$TO_PNG" "$dump" "$OUTPUT/failed.png" > /dev/null 2>&1
    fail "$1"
  }
  lost() { fail_here "$1"; }
  # f10 NAME: F10 writes a numbered screenshot, kept as OUTPUT/NAME.png.
  f10() {
    before=$(taken)
    xdotool key F10
    since=$(now)
    until [ "$(taken)" -gt "$before" ]; do
      over $since 30 && fail_here "F10 wrote no screenshot for $1"
      sleep 0.25
    done
    whole_shot
    python3 "$TO_PNG" "$file" "$OUTPUT/$1.png" || fail_here "$file could not be kept as PNG"
    echo "F10: $1.png"
  }
  # sound_after OFFSET: the audio file holds a sample that is not silence
  # after byte OFFSET.
  sound_after() {
    [ "$(tail -c +$(($1 + 1)) "$audio" | head -c 4000000 | tr -d "\000" | head -c 1 | wc -c)" -eq 1 ]
  }

  vd_start_wm
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio vd_start_game "$1"
  vd_wait_window

  # ---- The menu and the statistics window ----
  await "the main menu" is_menu
  f10 "main menu"
  press 720 230 "the statistics window" title 340 460 70 80
  f10 "statistics"
  press 399 531 "the main menu after Close" is_menu

  # ---- A new game ----
  press 720 202 "Select Player" title 345 455 256 268
  press 400 329 "New Player" title 345 455 236 248
  xdotool type --delay 100 "Pictures"
  sleep 0.3
  press 368 349 "Select Player with the new player" title 345 455 240 252
  press 400 275 "New Game Options" title 330 470 68 78
  press 220 218 "a game" is_game
  played=$(wc -c < "$audio")
  f10 "scoreboard"
  # The advertisement box (649,16 to 793,162) shows a picture: many colours.
  count=$(colours 649 793 16 162 | sort -u | wc -l)
  [ "$count" -ge 20 ] || fail_here "the advertisement box shows $count colours"
  echo "the advertisement box shows $count colours"
  # What the device received since the game began (its music, the round'"'"'s
  # start) is not all silence.
  since=$(now)
  until sound_after "$played"; do
    over $since 60 && fail_here "the started game played nothing but silence for 60 s"
    sleep 0.25
  done
  echo "the started game has sound"

  # ---- The first hit of a red brick ----
  # The page of the red brick lies around the centre position (300,300),
  # 524 pixels wide: its light left edge on x 38, its text in the skin'"'"'s
  # pale blue grey (about A4CADE) from y 272 on, the continue line under it
  # once the delay is over. The "Game Over" picture centred on the play area
  # has pale letters there too but no such edge, other windows (the
  # game-over report) have other edges, and bright things of the play area
  # (fish, sparks) are too few.
  pale() {
    colours "$@" | grep -cE "^(white|[9A-F].[9A-F].[9A-F].)$" || true
  }
  edge() {
    colours 38 38 266 334 4 | grep -cE "^(white|[7-9A-F].[B-F].[C-F].)$" || true
  }
  page_up() { [ "$(pale 60 540 272 300 4)" -ge 40 ] && [ "$(edge)" -ge 12 ]; }
  continue_line() { [ "$(pale 176 424 314 328 4)" -ge 14 ]; }
  clock() { colours 650 794 180 196; }
  # Red bricks seen: the centres of the three rows of eleven in a strong red
  # (the brick face is about BD3039; a fish swimming by hides one now and
  # then).
  red_bricks() {
    pts=""
    for y in 100 124 148; do
      k=0
      while [ $k -lt 11 ]; do
        pts="$pts $((118 + 40 * k)),$y"
        k=$((k + 1))
      done
    done
    "$PROBE" "$dump" $pts | tail -n +2 | grep -cE "^[A-F].[0-4].[0-4].$" || true
  }
  # A click launches the ball (one that lands while the round is still laid
  # is lost: a click every 5 s until the page shows).
  since=$(now)
  clicked=0
  until page_up; do
    over $clicked 5 && { click 320 450; clicked=$(now); }
    over $since 120 && fail_here "no tutorial page within 120 s of play"
    sleep 0.25
    dump
  done
  # A key at once, well inside the continue delay (20 s in this copy): the
  # page swallows it and stays up until the continue line shows. (Whether
  # the line is still hidden when the page is first seen depends on how
  # fast this machine reads the screen, so it is not asked.)
  xdotool key space
  echo "the tutorial page of the red brick, a key pressed at once"
  clock > "$XDG_RUNTIME_DIR/clock0.txt"
  settled() { continue_line || ! page_up; }
  await "the continue line or the page closed" settled
  page_up || fail_here "the page closed on a key pressed during the delay"
  echo "the continue line after the delay, the page still up"
  clock > "$XDG_RUNTIME_DIR/clock1.txt"
  cmp -s "$XDG_RUNTIME_DIR/clock0.txt" "$XDG_RUNTIME_DIR/clock1.txt" || fail_here "the game clock ran under the page"
  echo "the game stood still under the page"
  cp "$dump" "$XDG_RUNTIME_DIR/page.xwd"
  python3 "$TO_PNG" "$XDG_RUNTIME_DIR/page.xwd" "$OUTPUT/tutorial page.png" || fail_here "the page dump could not be kept as PNG"
  echo "kept: tutorial page.png"
  left=$(red_bricks)
  xdotool key space
  gone() { ! page_up; }
  await "the page closed by a key" gone
  running() { ! clock | cmp -s "$XDG_RUNTIME_DIR/clock1.txt" -; }
  await "the game clock running again" running
  resumed=$(wc -c < "$audio")

  # ---- Further hits: bricks break, no page ----
  # Fewer red bricks in two readings in a row (a fish hides one for a
  # moment, never for long); a click every 5 s launches a ball the ship
  # holds after a lost one.
  since=$(now)
  clicked=$since
  fewer=0
  while [ $fewer -lt 2 ]; do
    dump
    page_up && fail_here "a page opened on a later hit of a red brick"
    if [ "$(red_bricks)" -lt "$left" ]; then fewer=$((fewer + 1)); else fewer=0; fi
    over $since 120 && fail_here "no further red brick broke within 120 s ($left left)"
    over $clicked 5 && { click 320 450; clicked=$(now); }
    sleep 0.25
  done
  f10 "a later hit, no page"
  echo "a later hit broke a red brick ($(red_bricks) of $left left) and opened no page"
  # The sound goes on through the game (its music, the bricks'"'"' sounds).
  sound_after "$resumed" || fail_here "nothing but silence since the page closed"
  echo "the game still has sound"
  vd_close_game
' "$game"
echo "the pictures are in $output"
