#!/bin/sh
# A click made while the game cannot take it lands where it was made, on a
# virtual X display (Xvfb, 1024x768) with a window manager (openbox), over a
# copy of the assembled data set with no "Stats.dat" and no settings file.
# The game stands still for a moment as it does on a busy machine or a slow
# disk: the walk stops it (SIGSTOP) and, once the kernel says it stopped,
# clicks the main menu's "Exit" and moves the pointer on to "Options"; then
# it lets the game go on (SIGCONT). The game's next pass reads the move,
# the click and the move on at once: the click is Exit's, the game ends
# with code 0 and no options dialog opens. The walk waits on the process's
# state and on the screen, never on a fixed sleep for the game:
#   1. the main menu shows whole (its version line lit at the bottom right);
#      "Options" opens its dialog and "Done" closes it (the menu takes
#      clicks, and the dialog of a click gone astray shows);
#   2. stopped, the click on "Exit", the pointer on "Options", continued;
#   3. the game ends with code 0 within 60 s, the options dialog never
#      shows meanwhile, and its log holds no sanitizer or fatal report.
# Usage: click_while_stopped_under_xvfb.sh <game executable> <xwd_probe>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd openbox
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game=$(vd_copy_game "$1")
folder=$(dirname "$game")
vd_need_data "$1" "$folder/Data/Resources/UI Layout.Object.txt"
rm -f "$folder/Stats.dat" "$folder"/*.CFG

vd_run 1024x768 click_while_stopped_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  began=$(date +%s)
  said() { echo "step $step: $1 ($(($(date +%s) - began)) s)"; }
  lost() { fail "step $step: $1"; }
  # The 800 x 600 picture fills the 1024 x 768 display: the screen
  # functions take picture points.
  scale=128
  is_options() { title 345 455 180 190; }
  # The state letter of the game process (T: stopped), from its stat after
  # its name.
  state() { sed -n "s/.*) //p" "/proc/$pid/stat" 2> /dev/null | cut -d " " -f 1; }

  vd_start_wm
  vd_start_game "$1"
  vd_wait_window

  # ---- 1. The main menu, and Options as the pointer leaves it ----
  # The menu takes clicks, and a click on Options shows in the dump: its
  # dialog opens, and "Done" closes it again.
  step=1
  await_menu
  said "the main menu shows whole"
  press 720 286 "the options dialog" is_options
  press 399 406 "the main menu after Done" is_menu

  # ---- 2. Stopped: the click on Exit, the pointer on to Options ----
  step=2
  kill -STOP "$pid"
  vd_limit 100
  until [ "$(state)" = T ]; do
    vd_over && fail "step 2: the game did not stop within $(vd_seconds $waited) s (state $(state))"
    sleep 0.05
  done
  pointer_to 720 314
  xdotool click 1
  pointer_to 720 286
  said "the game stopped, Exit clicked, the pointer on Options"
  kill -CONT "$pid"

  # ---- 3. The click was Exit'"'"'s ----
  step=3
  vd_limit 600
  while kill -0 "$pid" 2> /dev/null; do
    vd_over &&
      fail "step 3: the game did not end within $(vd_seconds $waited) s of the click on Exit (no options dialog opened)$vd_cut"
    if xwd -silent -root > "$dump" 2> /dev/null && kill -0 "$pid" 2> /dev/null && is_options; then
      fail "step 3: the click went to Options, where the pointer went after it: the options dialog opened"
    fi
    sleep 0.1
  done
  vd_over || true
  code=0
  wait "$pid" || code=$?
  [ $code -eq 0 ] || fail "step 3: the game ended with code $code"
  ! grep -qE "AddressSanitizer|LeakSanitizer|runtime error|FATAL|Fatal Error" "$log" ||
    fail "step 3: a report in the game'"'"'s log"
  said "the click ended the game with code 0 after $(vd_seconds $waited) s"
  [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
' "$game"
