#!/bin/sh
# The whole shell played by a scripted player on a virtual X display
# (Xvfb, 800x600, so the full-screen game maps one to one onto the
# display), over a copy of the assembled data set with no "Stats.dat" and
# no settings file. The walk waits on the screen: every step polls screen
# dumps (xwd, read by xwd_probe) until the window it expects is up, never a
# fixed sleep for the game. The windows are known by their gold title text
# in a band where that window puts it; the game by the scoreboard's labels.
#   1. first start: main menu, "Play Game", "Select Player" with the guest
#      only, "New Player", a name, "Save", the player, "New Game Options",
#      check point 1: a game;
#   2. the ship steered with the mouse, right and left; the ball launched
#      with clicks (a click also closes a tutorial page), bricks broken: the
#      scoreboard's score changes;
#   3. Escape: "Pause", "Suspend Game", the confirmation, "Game Suspended"
#      over the main menu;
#   4. "Play Game", the player, "Resume Game", "Resume Play": a game again;
#   5. points scored, every ball lost with the typed code DropMyOrb: game
#      over, "Statistics" with the game listed (its F10 picture probed: the
#      window over the game screen, the scoreboard beside it), "Close",
#      the main menu;
#   6. resting on "Options" lays another pattern behind the menu;
#      "Options": "Configure Video" (the brightness slider moved),
#      "Configure Sound" (master mute, the music slider moved), "Configure
#      Controls" (Shoot bound to Z by a click and the key, OK), "Credits",
#      "Done", then "Exit": code 0, no sanitizer report in the log; the
#      settings file holds every change;
#   7. a second start in the same folder: the main menu brighter than at
#      the first start, the sound and controls windows as left, "High
#      Scores" with the player and the game; "Exit" again, and the settings
#      file still holds every change;
# and "Stats.dat" holds the player, current, and a listed game with points.
# F10 at every step: the pictures are kept as PNG with a contact sheet
# labelled by step in the output folder (OUTPUT, the fourth argument).
# Usage: shell_walk_under_xvfb.sh <game executable> <xwd_probe> <imgtool> <output folder> <tga_probe>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2" IMGTOOL="$3" TGA_PROBE="$5"
unset TESSALINE_TEST_PATTERN
output=$4
rm -rf "$output"
mkdir -p "$output"

game=$(vd_copy_game "$1")
folder=$(dirname "$game")
vd_need_data "$1" "$folder/Data/Resources/UI Layout.Object.txt"
rm -f "$folder/Stats.dat" "$folder"/*.CFG
export OUTPUT="$output"

vd_run 800x600 shell_walk_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")
  shots=$XDG_RUNTIME_DIR/shots.txt
  began=$(date +%s)
  # said TEXT: a line of the walk, with the seconds since it began (where
  # a slow machine spends its time).
  said() { echo "step $step: $1 ($(($(date +%s) - began)) s)"; }
  lost() { fail "step $step: $1"; }
  : > "$shots"

  # ---- The windows of the walk ----
  # Each is up when its title shows in its band (title, is_menu and
  # is_game come with the screen functions).
  # The statistics window: its title, the blue of its list under it (the
  # gold of a fish swimming through the title band is no window; the red
  # lava of the first round is no list), and the menu hidden.
  dark_blue() {
    "$PROBE" "$dump" $(points "$@") | tail -n +2 | grep -cE "^[0-5].[1-8].[2-9A].$" || true
  }
  is_statistics() { title 340 460 70 80 && [ "$(dark_blue 120 280 250 330)" -ge 3000 ] && ! is_menu; }

  # await_quietly TEST ARG...: the same wait, answering whether TEST came
  # to hold (the caller says why not).
  await_quietly() {
    deadline=$(($(date +%s) + 90))
    while :; do
      dump
      "$@" && return 0
      [ "$(date +%s)" -gt $deadline ] && return 1
      sleep 0.25
    done
  }
  # settled X1 X2 Y1 Y2 FILE: keeps in FILE what the box shows once it has
  # held still for four dumps, half a second apart (the dump that saw a
  # setting written may show a frame before the last event was handled,
  # and a loaded machine handles them late).
  settled() {
    dump
    colours $1 $2 $3 $4 > "$5"
    still=0
    deadline=$(($(date +%s) + 90))
    while [ $still -lt 3 ]; do
      sleep 0.5
      dump
      if changed $1 $2 $3 $4 "$5"; then
        colours $1 $2 $3 $4 > "$5"
        still=0
      else
        still=$((still + 1))
      fi
      [ "$(date +%s)" -gt $deadline ] && fail "step $step: the box $1..$2,$3..$4 never held still"
    done
  }

  drag() {
    xdotool mousemove $1 $2
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    xdotool mousemove $((($1 + $3) / 2)) $4
    sleep 0.1
    xdotool mousemove $3 $4
    sleep 0.2
    xdotool mouseup 1
  }

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window

  # ---- 1. First start to check point 1 ----
  step=1
  await "main menu" is_menu
  # The sky of the menu round at the default brightness, for the second
  # start, once the screen has faded in (two dumps alike).
  colours 250 350 400 440 > "$XDG_RUNTIME_DIR/sky0.txt"
  steady() {
    cp "$XDG_RUNTIME_DIR/sky0.txt" "$XDG_RUNTIME_DIR/sky.txt"
    colours 250 350 400 440 > "$XDG_RUNTIME_DIR/sky0.txt"
    cmp -s "$XDG_RUNTIME_DIR/sky0.txt" "$XDG_RUNTIME_DIR/sky.txt"
  }
  await "the menu faded in" steady
  f10 "1 main menu"
  press 720 202 "Select Player with the guest alone" title 345 455 256 268
  f10 "1 Select Player"
  press 400 329 "New Player" title 345 455 236 248
  xdotool type --delay 100 "Walker"
  sleep 0.3
  f10 "1 New Player, a name"
  press 368 349 "Select Player with the new player" title 345 455 240 252
  f10 "1 Select Player, the new player"
  press 400 275 "New Game Options" title 330 470 68 78
  f10 "1 New Game Options"
  press 220 218 "a game at check point 1" is_game
  f10 "1 the game of check point 1"

  # ---- 2. A round played ----
  step=2
  # The ship follows the pointer: its blue bar (the lava behind it holds
  # no blue) goes to the right and back to the left with the pointer.
  blue() {
    "$PROBE" "$dump" $(points "$@") | tail -n +2 | grep -cE "^(blue|[0-7][0-9A-F][4-9A-F][0-9A-F][C-F][0-9A-F])$" || true
  }
  ship_right() { [ "$(blue 500 620 536 554)" -ge 6 ] && [ "$(blue 120 240 536 554)" -le 1 ]; }
  ship_left() { [ "$(blue 120 240 536 554)" -ge 6 ] && [ "$(blue 500 620 536 554)" -le 1 ]; }
  # The ship takes the motion of the pointer (the game puts the pointer back
  # in the middle): steer NAME DX TEST moves it by DX until TEST holds.
  steer() {
    moves=0
    while :; do
      dump
      "$3" && break
      moves=$((moves + 1))
      [ $moves -gt 150 ] && fail "step $step: the ship did not go $1 with the mouse"
      xdotool mousemove_relative -- $2 0
      sleep 0.1
    done
    said "the ship steered $1 with the mouse"
  }
  steer right 30 ship_right
  steer left -30 ship_left
  dump
  colours 700 792 218 232 > "$XDG_RUNTIME_DIR/score0.txt"
  # Clicks launch the ball and close the tutorial pages that bricks and
  # lost balls open; the ship follows the pointer.
  press 320 450 "points on the scoreboard" changed 700 792 218 232 "$XDG_RUNTIME_DIR/score0.txt"
  f10 "2 points on the scoreboard"

  # ---- 3. Suspended ----
  step=3
  key Escape "Pause" title 370 430 209 219
  f10 "3 Pause"
  press 400 339 "Suspend Game Confirmation" title 280 520 240 250
  f10 "3 Suspend Game Confirmation"
  press 455 346 "Game Suspended over the main menu" title 330 470 254 264
  is_menu || fail "step 3: Game Suspended is not over the main menu"
  f10 "3 Game Suspended"
  press 399 332 "main menu" is_menu

  # ---- 4. Resumed ----
  step=4
  press 720 202 "Select Player" title 345 455 240 252
  press 400 275 "Resume Game" title 340 460 253 263
  f10 "4 Resume Game"
  press 446 333 "the resumed game" is_game
  # Resumed at the start of round 1: the score of its start, 0, as at
  # the start of the first game.
  same_score() { ! changed 700 792 218 232 "$XDG_RUNTIME_DIR/score0.txt"; }
  await "the score of the round start" same_score
  f10 "4 the resumed game"

  # ---- 5. Game over ----
  step=5
  dump
  colours 700 792 218 232 > "$XDG_RUNTIME_DIR/score1.txt"
  press 320 450 "points again" changed 700 792 218 232 "$XDG_RUNTIME_DIR/score1.txt"
  f10 "5 points again"
  # Every ball lost: a click launches the ball the ship holds (or closes a
  # tutorial page), the typed code drops the ball in play.
  drops=0
  until is_statistics; do
    drops=$((drops + 1))
    [ $drops -gt 20 ] && fail "step 5: no Statistics window after 20 dropped balls"
    xdotool click 1
    sleep 1
    xdotool type --delay 50 DropMyOrb
    tries=0
    while [ $tries -lt 24 ]; do
      sleep 0.25
      dump
      is_statistics && break
      tries=$((tries + 1))
    done
  done
  said "game over, the Statistics window"
  f10 "5 Statistics"
  # The picture holds the window over the game screen: counted in the TGA,
  # the gold of its title, the dark blue of its list and, right of it, the
  # light labels of the scoreboard.
  statistics_over_game() {
    set -- $("$TGA_PROBE" "$file" 340,68,460,82 FFD683 48 120,250,280,330 103042 16 766,170,799,330 FFFFFF 64 | tail -n +2)
    [ $# -eq 3 ] && [ "$1" -ge 60 ] && [ "$2" -ge 10000 ] && [ "$3" -ge 60 ] ||
      fail "step 5: the F10 picture does not show the statistics window over the game ($file: $*)"
  }
  statistics_over_game
  said "the F10 picture shows the statistics window over the game"
  press 399 531 "main menu after Close" is_menu
  f10 "5 main menu"

  # ---- 6. Options ----
  step=6
  cfg="$folder/Caskwel Tessaline.CFG"
  setting() { grep -q "^$1" "$cfg" 2> /dev/null; }
  options() { title 345 455 180 190; }
  dump
  # Resting the pointer on "Options" lays another pattern behind the menu.
  colours 180 460 40 200 > "$XDG_RUNTIME_DIR/pattern0.txt"
  other_pattern() {
    colours 180 460 40 200 > "$XDG_RUNTIME_DIR/pattern1.txt"
    [ "$(paste -d " " "$XDG_RUNTIME_DIR/pattern0.txt" "$XDG_RUNTIME_DIR/pattern1.txt" | awk "\$1 != \$2" | wc -l)" -ge 500 ]
  }
  xdotool mousemove 700 300
  sleep 0.2
  xdotool mousemove 720 286
  await "another pattern behind the menu while the pointer rests on Options" other_pattern
  f10 "6 resting on Options"
  press 720 286 "Options" options
  f10 "6 Options"
  press 400 246 "Configure Video" title 320 480 226 236
  drag 367 290 410 290
  await "the brightness written" setting "Screen Brightness=1\\.[1-9]"
  f10 "6 Configure Video, brightness raised"
  press 375 360 "Options after Done" options
  press 400 214 "Sound Options" title 330 470 230 240
  press 370 259 "Master Mute written" setting "Master Mute=1"
  drag 495 318 460 318
  await "the music volume written" setting "Music Volume="
  # Kept for the second start with the pointer resting on the music
  # slider knob, where the drag left it (the knob shows the pointer over
  # it); the second start puts the pointer there too.
  settled 256 546 250 330 "$XDG_RUNTIME_DIR/sound1.txt"
  f10 "6 Sound Options, muted and a volume moved"
  press 399 356 "Options after DONE" options
  press 400 278 "Controls Configuration" title 300 500 167 177
  colours 305 460 226 240 > "$XDG_RUNTIME_DIR/binding0.txt"
  # The binding button captures what is pressed next; its text empties
  # meanwhile and shows the new binding at the end.
  bound() { [ "$(light 305 460 226 240)" -ge 6 ] && changed 305 460 226 240 "$XDG_RUNTIME_DIR/binding0.txt"; }
  press 266 233 "the capture of Shoot" changed 305 460 226 240 "$XDG_RUNTIME_DIR/binding0.txt"
  xdotool keydown z
  sleep 0.15
  xdotool keyup z
  await "Shoot rebound" bound
  settled 305 460 226 240 "$XDG_RUNTIME_DIR/binding1.txt"
  f10 "6 Controls Configuration, Shoot rebound"
  press 399 419 "Options after OK" options
  # "General Shoot": key, modifier, joystick and mouse inputs; Z is key 44.
  await "the binding written" setting "General Shoot=44,0,"
  press 400 374 "Credits" title 345 455 68 78
  f10 "6 Credits"
  press 399 518 "Options after the credits" options
  press 399 406 "main menu after Done" is_menu
  exit_by_menu "the first start"

  # ---- 7. The second start in the same folder ----
  step=7
  vd_start_game "$1"
  vd_wait_window
  await "main menu" is_menu
  # The raised brightness: the sky of the same menu round, brighter at most
  # points than at the first start.
  brighter() {
    colours 250 350 400 440 > "$XDG_RUNTIME_DIR/sky1.txt"
    paste -d " " "$XDG_RUNTIME_DIR/sky0.txt" "$XDG_RUNTIME_DIR/sky1.txt" | awk "
      function hex(s) { return index(\"0123456789ABCDEF\", substr(s, 1, 1)) * 16 + index(\"0123456789ABCDEF\", substr(s, 2, 1)) - 17 }
      function sum(c) { return length(c) == 6 ? hex(substr(c, 1, 2)) + hex(substr(c, 3, 2)) + hex(substr(c, 5, 2)) : -1 }
      { n++; if (sum(\$2) > sum(\$1)) more++ }
      END { exit !(more * 10 >= n * 7) }"
  }
  await "the screen as bright as set" brighter
  f10 "7 second start, brighter"
  press 720 286 "Options" options
  # The checkboxes and sliders as the first start left them, the pointer
  # on the music slider as it was then.
  sound_as_left() { title 330 470 230 240 && ! changed 256 546 250 330 "$XDG_RUNTIME_DIR/sound1.txt"; }
  press 400 214 "Sound Options" title 330 470 230 240
  xdotool mousemove 460 318
  if ! await_quietly sound_as_left; then
    points 256 546 250 330 > "$XDG_RUNTIME_DIR/points.txt"
    colours 256 546 250 330 | paste -d " " "$XDG_RUNTIME_DIR/points.txt" "$XDG_RUNTIME_DIR/sound1.txt" - |
      awk "\$2 != \$3" | head -n 20
    cat "$cfg"
    fail "step 7: the Sound Options window not as the first start left it (differing points above: where, then, now)"
  fi
  said "Sound Options as left"
  f10 "7 Sound Options as left"
  press 399 356 "Options after DONE" options
  binding_as_left() { title 300 500 167 177 && ! changed 305 460 226 240 "$XDG_RUNTIME_DIR/binding1.txt"; }
  press 400 278 "Controls Configuration with Shoot as bound" binding_as_left
  f10 "7 Controls Configuration as left"
  key Escape "Options after Escape" options
  press 399 406 "main menu after Done" is_menu
  # High Scores: the players page with the player and the guest, then the
  # high scores with the one game.
  two_players() { is_statistics && [ "$(light 56 120 148 158)" -ge 8 ] && [ "$(light 56 120 164 174)" -ge 8 ]; }
  one_game() { is_statistics && [ "$(light 56 120 148 158)" -ge 8 ] && [ "$(light 56 200 164 174)" -le 2 ]; }
  press 720 230 "Statistics with two players" two_players
  f10 "7 High Scores, players"
  press 144 105 "the game in the high scores" one_game
  f10 "7 High Scores, the game"
  press 399 531 "main menu after Close" is_menu
  exit_by_menu "the second start"
  for kept in "Screen Brightness=1\\.[1-9]" "Master Mute=1" "Music Volume=" "General Shoot=44,0,"; do
    setting "$kept" || fail "step 7: after the second start the settings file lost $kept"
  done
' "$game"

# The statistics file: the player with one listed game that scored. The
# file is the object text behind a short header and a zlib stream; gzip
# reads the stream as raw deflate behind a gzip header of its own (and
# finds no gzip trailer at the end, which it reports and which is ignored).
[ -s "$folder/Stats.dat" ] || { echo "no Stats.dat after the walk"; exit 1; }
at=$(LC_ALL=C grep -obUa "$(printf "x\234")" "$folder/Stats.dat" | head -n 1 | cut -d: -f1)
[ -n "$at" ] || { echo "Stats.dat holds no compressed text"; exit 1; }
{ printf "\037\213\010\000\000\000\000\000\000\003"; tail -c +$((at + 3)) "$folder/Stats.dat"; } |
  gzip -dc > "$output/Stats.txt" 2> /dev/null || true
grep -q "Name=Walker" "$output/Stats.txt" || { echo "Stats.dat does not name the player"; exit 1; }
# The new player is the first of the list and the current one.
# (The object text ends its lines with CR LF.)
first=$(awk '/^\t\tPlayer=CPlayerStats/ { on = 1 } on && /^\t\t\tName=/ { sub(/.*=/, ""); sub(/\r$/, ""); print; exit }' "$output/Stats.txt")
current=$(awk '/^\tCurrent Player=/ { sub(/.*=/, ""); sub(/\r$/, ""); print; exit }' "$output/Stats.txt")
[ "$first" = Walker ] && [ "$current" = 0 ] ||
  { echo "Stats.dat: the current player is number \"$current\", the first is \"$first\", not the new player"; exit 1; }
listed=$(awk '/All Games Played=Array/ { on = 1 } on && /Points Scored=/ { sub(/.*=/, ""); print; exit }' "$output/Stats.txt")
[ -n "$listed" ] && [ "$listed" -gt 0 ] || { echo "Stats.dat lists no game with points (\"$listed\")"; exit 1; }
echo "Stats.dat: the player and a listed game of $listed points"

# The pictures: each screenshot as a PNG and the labelled contact sheet.
"$IMGTOOL" shots "$folder" "$output" < "$vd_work/shots.txt" || { echo "imgtool could not make the contact sheet"; exit 1; }
echo "the walk passed; its pictures are in $output"
