#!/bin/sh
# An installed game whose folder the user who runs it could write (root, as
# CI runs, or the owner of the prefix), on a virtual X display (Xvfb,
# 1024x768):
#   1. `cmake --install` into a fresh prefix, left writable: the installed
#      game starts into its main menu, says where it keeps what it writes,
#      and writes nothing into its folder;
#   2. while it runs, a second copy on the same HOME started without
#      XDG_RUNTIME_DIR (null back-end: its box goes to stderr) says the game
#      is already running and ends with -1 (255) at once;
#   3. the first ends with code 0 on a close request; its settings are in
#      $XDG_CONFIG_HOME, and the installed folder is file for file (sizes
#      and times included) what the install made.
# Usage: installed_as_owner_under_xvfb.sh <xwd_probe executable> <build tree>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$1"
unset TESSALINE_TEST_PATTERN

prefix=$XDG_RUNTIME_DIR/prefix
cmake --install "$2" --prefix "$prefix" > "$XDG_RUNTIME_DIR/install.log" 2>&1 || {
  cat "$XDG_RUNTIME_DIR/install.log"
  echo "cmake --install failed"
  exit 1
}
installed=$prefix/lib/caskwel-tessaline
[ -f "$installed/Installed.txt" ] || { echo "the install does not mark its game folder"; exit 1; }
touch "$installed/probe" && rm "$installed/probe" || { echo "$installed cannot be written by $(id -un)"; exit 1; }
export HOME="$XDG_RUNTIME_DIR/home" XDG_CONFIG_HOME="$XDG_RUNTIME_DIR/home/config"
export XDG_DATA_HOME="$XDG_RUNTIME_DIR/home/data" PREFIX="$prefix"
mkdir -p "$HOME"
(cd "$installed" && find . -exec ls -ld --time-style=+%s.%N {} + | sed 's/^[^ ]* *[^ ]* *//' | sort) \
  > "$XDG_RUNTIME_DIR/before.txt"

vd_run 1024x768 installed_as_owner_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  vd_start_wm
  cd /
  vd_start_game "$PREFIX/bin/caskwel-tessaline"
  vd_wait_window
  await_menu
  echo "the installed game shows its main menu"
  grep -q "$PREFIX/lib/caskwel-tessaline cannot be written: the game keeps what it writes in $XDG_DATA_HOME" "$log" ||
    fail "the installed game did not say it keeps its files in $XDG_DATA_HOME"

  second=0
  env -u XDG_RUNTIME_DIR PLATFORM_BACKEND=null timeout 60 "$PREFIX/bin/caskwel-tessaline" \
    > "$XDG_RUNTIME_DIR/second.log" 2>&1 || second=$?
  cat "$XDG_RUNTIME_DIR/second.log"
  [ "$second" -eq 255 ] || fail "the second copy ended with $second, not 255"
  grep -q "Program Already Running: This program is already running." "$XDG_RUNTIME_DIR/second.log" ||
    fail "the second copy did not say the game is already running"
  kill -0 "$pid" 2> /dev/null || fail "the first copy ended when the second started"
  echo "the second copy said the game is already running"
  vd_close_game
'

settings=$(find "$XDG_CONFIG_HOME" -type f -iname "*.ini" | head -n 1)
[ -n "$settings" ] || { echo "no settings below $XDG_CONFIG_HOME"; exit 1; }
(cd "$installed" && find . -exec ls -ld --time-style=+%s.%N {} + | sed 's/^[^ ]* *[^ ]* *//' | sort) \
  > "$XDG_RUNTIME_DIR/after.txt"
diff "$XDG_RUNTIME_DIR/before.txt" "$XDG_RUNTIME_DIR/after.txt" || { echo "the installed game folder changed"; exit 1; }
echo "written below $HOME:"
(cd "$HOME" && find . -type f | sort)
echo "the installed game wrote nothing into its folder, and a second copy did not start"
