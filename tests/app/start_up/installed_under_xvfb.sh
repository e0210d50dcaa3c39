#!/bin/sh
# The game where a player cannot write it, on a virtual X display (Xvfb,
# 1024x768), in two forms:
#   1. a game folder (executable and data set) on a read-only mount: it
#      starts and shows the main menu over its round, F10 writes
#      "Caskwel Screen Shot 00.TGA" into $XDG_DATA_HOME/Caskwel Tessaline,
#      it ends with code 0 on a close request, and its settings are then in
#      $XDG_CONFIG_HOME and its statistics ("Stats.dat") in $XDG_DATA_HOME,
#      while the game folder is as it was;
#   2. `cmake --install` into a fresh prefix, which is then made read-only:
#      the menu entry and its icons are there, and the command the entry
#      starts runs the game from the installed game folder: the main menu
#      shows, and F10 writes "Caskwel Screen Shot 01.TGA" (the first run's
#      picture is seen through the same user folder) beside the first.
# Read-only: as root, a read-only bind mount in a mount namespace of the
# test's own (unshare); as another user, the folders lose their write bits.
# Usage: installed_under_xvfb.sh <game executable> <xwd_probe executable> <data folder> <build tree>
set -eu
# As root the whole test runs in a mount namespace of its own, so that its
# read-only mounts vanish with it.
if [ "$(id -u)" -eq 0 ] && [ -z "${TESSALINE_OWN_MOUNTS:-}" ]; then
  export TESSALINE_OWN_MOUNTS=1
  exec unshare -m --propagation private "$0" "$@"
fi
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game_folder=$XDG_RUNTIME_DIR/game
mkdir -p "$game_folder"
cp -r "$(cd "$3" && pwd)" "$game_folder/Data"
cp "$1" "$game_folder/tessaline"
prefix=$XDG_RUNTIME_DIR/prefix
cmake --install "$4" --prefix "$prefix" > "$XDG_RUNTIME_DIR/install.log" 2>&1 || {
  cat "$XDG_RUNTIME_DIR/install.log"
  echo "cmake --install failed"
  exit 1
}
export XDG_CONFIG_HOME="$XDG_RUNTIME_DIR/home/config" XDG_DATA_HOME="$XDG_RUNTIME_DIR/home/data"
export GAME_FOLDER="$game_folder" PREFIX="$prefix"
(cd "$game_folder" && find . -type f -exec md5sum {} + | sort) > "$XDG_RUNTIME_DIR/before.txt"

# The menu entry and its icons.
entry=$prefix/share/applications/caskwel-tessaline.desktop
[ -f "$entry" ] || { echo "no menu entry at $entry"; exit 1; }
grep -qx "Exec=\"$prefix/bin/caskwel-tessaline\"" "$entry" || { cat "$entry"; echo "the entry starts something else"; exit 1; }
grep -qx "Icon=caskwel-tessaline" "$entry" || { cat "$entry"; echo "the entry names no icon"; exit 1; }
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry"; fi
for size in 32 64 128; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/caskwel-tessaline.png
  head -c 24 "$icon" | od -An -tx1 | tr -d ' \n' | grep -q "^89504e470d0a1a0a0000000d49484452000000$(printf %02x $size)" ||
    { echo "$icon is no $size-pixel PNG"; exit 1; }
done
[ -x "$prefix/bin/caskwel-tessaline" ] || { echo "no command in $prefix/bin"; exit 1; }
[ -f "$prefix/lib/caskwel-tessaline/Data/Resources/Vantorel Tessaline Standard.VantorelKV" ] ||
  { echo "the installed game folder holds no data set"; exit 1; }
[ -f "$prefix/lib/caskwel-tessaline/readme.htm" ] || { echo "the installed game folder holds no manual"; exit 1; }

# The run's folder goes at the end, read-only parts and all.
trap 'vd_status=$?; umount -l "$game_folder" 2> /dev/null; umount -l "$prefix" 2> /dev/null; chmod -R u+w "$vd_work"; vd_cleanup $vd_status' EXIT
for folder in "$game_folder" "$prefix"; do
  if [ "$(id -u)" -eq 0 ]; then
    mount --bind "$folder" "$folder" && mount -o remount,bind,ro "$folder" "$folder" ||
      { echo "no read-only mount of $folder"; exit 1; }
  else
    chmod -R a-w "$folder"
  fi
  if touch "$folder/probe" 2> /dev/null; then
    echo "$folder can still be written"
    exit 1
  fi
done

vd_run 1024x768 installed_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  # menu: waits until the main menu shows over its round (the version line
  # lit at the bottom right where the same band further left is not; a
  # sanitizer build loads slowly), sees the round move under it, and takes
  # a screenshot with F10 that must land as "$1" in the user'"'"'s data folder.
  menu() {
    await_menu
    shot menu1
    tries=0
    until shot menu2 && [ "$(differ menu1 menu2)" -gt 0 ]; do
      tries=$((tries + 1))
      [ $tries -gt 40 ] && fail "nothing moved under the main menu within 10 s"
      sleep 0.25
    done
    [ "$(lit menu2)" -gt 100 ] || fail "the menu shows almost nothing: $(lit menu2) points lit"
    echo "the main menu shows over its round, which moves"
    file="$XDG_DATA_HOME/Caskwel Tessaline/$1"
    f10_to "$file"
    echo "F10 wrote $file"
  }

  vd_start_wm
  # 1. The read-only game folder.
  cd "$GAME_FOLDER"
  vd_start_game "$GAME_FOLDER/tessaline"
  vd_wait_window
  menu "Caskwel Screen Shot 00.TGA"
  vd_close_game
  # The statistics are saved when the game ends.
  [ -s "$XDG_DATA_HOME/Caskwel Tessaline/Stats.dat" ] || fail "no Stats.dat in $XDG_DATA_HOME/Caskwel Tessaline"
  grep -q "cannot be written: the game keeps what it writes in $XDG_DATA_HOME/Caskwel Tessaline" "$log" ||
    fail "the game did not say where it writes"
  cp "$log" "$XDG_RUNTIME_DIR/read-only-game.log"

  # 2. The installed game, started as the menu entry starts it (full screen
  # again needs a window manager: the first went with the first game).
  cd /
  vd_start_wm
  vd_start_game "$PREFIX/bin/caskwel-tessaline"
  vd_wait_window
  menu "Caskwel Screen Shot 01.TGA"
  vd_close_game
  grep -q "$PREFIX/lib/caskwel-tessaline cannot be written" "$log" ||
    fail "the installed game did not run from its own folder"
' "$game_folder/tessaline"

(cd "$game_folder" && find . -type f -exec md5sum {} + | sort) > "$XDG_RUNTIME_DIR/after.txt"
diff "$XDG_RUNTIME_DIR/before.txt" "$XDG_RUNTIME_DIR/after.txt" || { echo "the game folder changed"; exit 1; }
settings=$(find "$XDG_CONFIG_HOME" -type f -iname "*.ini" | head -n 1)
[ -n "$settings" ] && grep -q "Screen Width=800" "$settings" || {
  cat "$XDG_RUNTIME_DIR/read-only-game.log"
  echo "no settings file with the screen size below $XDG_CONFIG_HOME"
  exit 1
}
echo "settings: $settings"
echo "written below $XDG_DATA_HOME:"
(cd "$XDG_DATA_HOME" && find . -type f | sort)
echo "the read-only and the installed game ran"
