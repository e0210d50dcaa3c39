#!/bin/sh
# The way out with the level editor open on a set of the player's own, on a
# virtual X display of the test's own (Xvfb, 800x600, so the full-screen
# game maps one to one onto it) with a window manager, over an installed
# copy of the assembled data set. The player's set "Mine" holds a line
# without "=" (a note the game cannot write back), so the first save over it
# keeps "Mine.VantorelKV as it was 00" beside it and says so ("File kept").
# The walk: main menu, F6, the page closed, File, "Select/Create Round
# Set", "Mine", "Select"; a red and an orange brick laid with right clicks.
# Then, by the case given:
#   term: one SIGTERM (a logout, a shutdown). The game ends by itself with
#         code 0 well within the end's stall time, nothing waiting for a
#         person: "File kept" is said on the error output, the saved set
#         holds the two bricks and "as it was 00" the player's bytes;
#   kill: File, "Exit": the save shows "File kept" in the desktop's box,
#         and while it is up the game is killed with SIGKILL.
# Either way the display is then stopped (as at a logout), no process of the
# game is left, its running lock is free, and the next start runs and holds
# it (on the null back-end: no display is needed for that).
# Every wait watches the screen or the processes, with a limit.
# Usage: end_with_the_editor_under_xvfb.sh term|kill <game executable> <xwd_probe> <objtool>
set -eu
. "$(dirname "$0")/../app/virtual_display.sh"
. "$(dirname "$0")/../app/lock_held.sh"
vd_setup xdotool xwd xprop xwininfo openbox Xvfb
case=$1
export PROBE="$3"
objtool=$4
unset TESSALINE_TEST_PATTERN
log=$XDG_RUNTIME_DIR/game.log

game=$(vd_copy_game "$2")
folder=$(dirname "$game")
: > "$folder/Installed.txt"
export XDG_CONFIG_HOME="$XDG_RUNTIME_DIR/home/config" XDG_DATA_HOME="$XDG_RUNTIME_DIR/home/data"
players="$XDG_DATA_HOME/Caskwel Tessaline"
set_file="$players/Rounds/Mine.VantorelKV"
lock="$players/.QorCurrentlyRunningMutex.lock"
mkdir -p "$players/Rounds"
printf 'CRoundSetUserMade\r\n{\r\n\tDisplay Name=Mine\r\n\tAuthor=Me\r\n\tTo do: a harder third round\r\n\tRound List=Array\r\n\t{\r\n\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tDisplay Name=First\r\n\t\t\tBackground Type=Backgrounds/Red/Red\r\n\t\t}\r\n\t}\r\n}\r\n' > "$set_file"
cp "$set_file" "$XDG_RUNTIME_DIR/as_written"

# The processes that run the game's executable (a box's child is a copy of
# the game), zombies left out: they run nothing and hold nothing.
game_processes() {
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2> /dev/null)" = "$game" ] || continue
    state=$(sed -n 's/.*) //p' "$p/stat" 2> /dev/null | cut -c1)
    [ -z "$state" ] || [ "$state" = Z ] || echo "${p#/proc/}"
  done
}

vd_own_display 800x600
# A process of the game left behind (the fault this test looks for) is
# killed at the end, by the id of its copy of the executable.
trap 'status=$?; vd_stop_display; [ -z "${wm:-}" ] || kill "$wm" 2> /dev/null || true
  for p in $(game_processes); do kill -KILL "$p" 2> /dev/null || true; done; vd_cleanup $status' EXIT

. "$VD_WALK"
dump=$XDG_RUNTIME_DIR/now.xwd
# click X Y: press clicks with BUTTON when set (the right button lays a
# brick).
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.15
  xdotool click "${BUTTON:-1}"
}
matching() {
  pattern=$1
  shift
  colours "$@" | grep -cE "$pattern" || true
}
RED="^[9-F][0-9A-F][2-5][0-9A-F][2-6][0-9A-F]$"
ORANGE="^[A-F][0-9A-F][6-A][0-9A-F][0-5][0-9A-F]$"
# brick REGEX X Y: the face of a brick of that colour is centred there.
brick() { [ "$(matching "$1" $(($2 - 12)) $(($2 + 12)) $(($3 - 4)) $(($3 + 4)))" -ge 40 ]; }
# The editor: the palette's menu bar at the top right.
is_editor() { [ "$(light 612 790 25 37)" -ge 12 ]; }
# A tutorial page: its dark blue panel across the middle of the playfield.
page_open() { [ "$(matching "^[0-3][0-9A-F][1-5][0-9A-F][2-7][0-9A-F]$" 80 520 302 318)" -ge 1000 ]; }

vd_start_wm
vd_start_game "$game"
vd_wait_window
await "the main menu" is_menu
xdotool key F6
await "the editor on the standard set" is_editor
# The editor greets a designer with its page, which closes on a click once
# its delay has passed.
tries=0
while dump && page_open; do
  tries=$((tries + 1))
  [ $tries -gt 40 ] && fail "the editor's page does not close"
  click 300 450
  sleep 0.5
done
dump
colours 100 540 130 160 > "$XDG_RUNTIME_DIR/standard.txt"
file_menu() { [ "$(light 584 730 47 59)" -ge 15 ]; }
press 623 31 "the File menu" file_menu
press 657 53 "Select Round Set" title 330 470 165 177
# "Mine" is the second row, below the standard set.
mine_chosen() { [ "$(matching "^[2-4][0-9A-F][5-7][0-9A-F][7-9][0-9A-F]$" 160 400 224 232)" -ge 100 ]; }
press 200 228 "Mine chosen" mine_chosen
on_mine() { ! title 330 470 165 177 && is_editor && changed 100 540 130 160 "$XDG_RUNTIME_DIR/standard.txt"; }
press 337 420 "the editor on Mine's first round" on_mine
click 756 222
BUTTON=3 press 150 230 "a red brick laid" brick "$RED" 150 230
click 713 222
BUTTON=3 press 330 250 "an orange brick laid" brick "$ORANGE" 330 250

case $case in
  term)
    kill -TERM "$pid"
    # Far above the end's stall time of 10 s, for a loaded machine: a
    # stall ends it at 10 s with 143, which the code tells apart.
    vd_wait_end 1200 "the game did not end within 120 s of SIGTERM"
    [ "$code" -eq 0 ] || fail "the game ended with $code after SIGTERM, not 0"
    grep -q "File kept: .*Mine.VantorelKV as it was 00" "$log" || fail "the kept copy was not named on the error output"
    cmp -s "$XDG_RUNTIME_DIR/as_written" "$set_file as it was 00" || fail "\"as it was 00\" is not the set as the player wrote it"
    bricks=$("$objtool" normalize --game "$folder" "$set_file" 2> /dev/null | grep -c "Brick=CBrick" || true)
    [ "$bricks" -eq 2 ] || fail "the saved set holds $bricks bricks, not the 2 laid"
    echo "SIGTERM: the game ended with 0, the two bricks saved, the set as it was kept beside"
    ;;
  kill)
    press 623 31 "the File menu" file_menu
    click 595 121
    vd_limit 1800
    until xwininfo -root -tree 2> /dev/null | grep -q '"File kept"'; do
      kill -0 "$pid" 2> /dev/null || fail "the game ended without showing the box"
      vd_over && fail "no \"File kept\" box within $(vd_seconds $waited) s of Exit$vd_cut"
      sleep 0.1
    done
    vd_over || true
    echo "the \"File kept\" box is up"
    kill -KILL "$pid"
    wait "$pid" 2> /dev/null || true
    pid=""
    echo "the game was killed with SIGKILL"
    ;;
  *) fail "no such case: $case" ;;
esac

vd_stop_display
[ -z "$wm" ] || { kill "$wm" 2> /dev/null || true; wm=""; }
vd_limit 600
while [ -n "$(game_processes)" ]; do
  vd_over && fail "a process of the game outlived it: $(for p in $(game_processes); do ps -o pid=,stat=,args= -p "$p"; done)"
  sleep 0.1
done
vd_over || true
! lock_held "$lock" || fail "the running lock is still held"
echo "the display stopped: no process of the game is left, its lock is free"

PLATFORM_BACKEND=null "$game" < /dev/null > "$XDG_RUNTIME_DIR/next.log" 2>&1 &
pid=$!
log=$XDG_RUNTIME_DIR/next.log
vd_limit 1800
until lock_held "$lock"; do
  kill -0 "$pid" 2> /dev/null || fail "the next start ended at once"
  vd_over && fail "the next start did not take the lock within $(vd_seconds $waited) s$vd_cut"
  sleep 0.1
done
vd_over || true
kill -TERM "$pid"
vd_wait_end 1200 "the next start did not end within 120 s of SIGTERM"
[ "$code" -eq 0 ] || fail "the next start ended with $code after SIGTERM, not 0"
echo "the next start ran, held the lock and ended with 0"
