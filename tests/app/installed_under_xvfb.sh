#!/bin/sh
# The game where a player cannot write it, on a virtual X display (Xvfb,
# 1024x768), in two forms:
#   1. a game folder (executable and data set) on a read-only mount: it
#      starts, a round is played with the mouse, it ends with code 0 on a
#      close request, and its settings are in $XDG_CONFIG_HOME and what else
#      it wrote in $XDG_DATA_HOME, while the game folder is as it was;
#   2. `cmake --install` into a fresh prefix, which is then made read-only:
#      the menu entry and its icons are there, and the command the entry
#      starts runs the game from the installed game folder, and a round is
#      played.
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
. "$(dirname "$0")/virtual_display.sh"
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

# The run's folder goes at the end, read-only parts and all.
trap 'umount -l "$game_folder" 2> /dev/null; umount -l "$prefix" 2> /dev/null; chmod -R u+w "$vd_work"; rm -rf "$vd_work"' EXIT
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
  points=""
  y=8
  while [ $y -lt 768 ]; do
    x=8
    while [ $x -lt 1024 ]; do points="$points $x,$y"; x=$((x + 16)); done
    y=$((y + 16))
  done
  shot() {
    kill -0 $pid 2> /dev/null || fail "the game ended by itself"
    xwd -silent -root > "$XDG_RUNTIME_DIR/$1.xwd" || fail "xwd could not read the display"
    "$PROBE" "$XDG_RUNTIME_DIR/$1.xwd" $points | tail -n +2 > "$XDG_RUNTIME_DIR/$1.txt" ||
      fail "xwd_probe could not read the dump"
  }
  differ() {
    paste -d " " "$XDG_RUNTIME_DIR/$1.txt" "$XDG_RUNTIME_DIR/$2.txt" | awk "\$1 != \$2" | wc -l
  }
  lit() {
    grep -vc "^black$" "$XDG_RUNTIME_DIR/$1.txt" || true
  }
  # play: waits until the round shows (the picture changed twice and lights
  # more than 100 points; a sanitizer build loads slowly), skips the laying
  # with a click, launches the ball and sees the picture change.
  play() {
    shot first
    changes=0
    tries=0
    last=first
    while [ $changes -lt 2 ] || [ "$(lit $last)" -le 100 ]; do
      sleep 1
      tries=$((tries + 1))
      [ $tries -gt 40 ] && fail "the round did not show within 40 s"
      shot "laying$tries"
      [ "$(differ $last laying$tries)" -gt 0 ] && changes=$((changes + 1))
      last=laying$tries
    done
    xdotool mousemove 512 384 click 1
    sleep 1
    xdotool mousemove 400 384 click 1
    sleep 0.5
    shot flying1
    sleep 0.5
    shot flying2
    [ "$(differ flying1 flying2)" -gt 0 ] || fail "nothing moved after the ball was launched"
  }

  vd_start_wm
  # 1. The read-only game folder, played.
  cd "$GAME_FOLDER"
  vd_start_game "$GAME_FOLDER/tessaline"
  vd_wait_window
  play
  vd_close_game
  grep -q "cannot be written: the game keeps what it writes in $XDG_DATA_HOME/Caskwel Tessaline" "$log" ||
    fail "the game did not say where it writes"
  cp "$log" "$XDG_RUNTIME_DIR/read-only-game.log"

  # 2. The installed game, started as the menu entry starts it.
  cd /
  vd_start_game "$PREFIX/bin/caskwel-tessaline"
  vd_wait_window
  play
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
