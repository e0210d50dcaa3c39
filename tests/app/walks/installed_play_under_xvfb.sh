#!/bin/sh
# The Debian package of the game, made by cpack from this build tree and
# unpacked into a scratch root (dpkg -x) that cannot be written, played on
# a virtual X display (Xvfb, 800x600) as a new player would play it:
#   1. the installed command starts into the main menu;
#   2. "Play Game", the guest, check point 1: a game of round 1; clicks
#      launch the ball and break bricks (the scoreboard's score changes);
#   3. the round is played through: the typed code that ends a round
#      (ProbeHopz) starts round 2, whose start is where the game saves what
#      it changed in round 1 (its thumbnail, when it took one);
#   4. the game is closed as a window manager closes it: code 0.
# Afterwards the player's data folder ($XDG_DATA_HOME/Caskwel Tessaline)
# holds only the player's own files (the statistics, settings): no copy of
# a file the package installed (a round, a round set) and no picture cache.
# Every wait watches the screen (dumps read by xwd_probe), never a fixed
# sleep alone.
# Read-only: as root, a read-only bind mount in a mount namespace of the
# test's own (unshare); as another user, the folders lose their write bits.
# Usage: installed_play_under_xvfb.sh <build tree> <xwd_probe>
set -eu
if [ "$(id -u)" -eq 0 ] && [ -z "${TESSALINE_OWN_MOUNTS:-}" ]; then
  export TESSALINE_OWN_MOUNTS=1
  exec unshare -m --propagation private "$0" "$@"
fi
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox cpack dpkg-deb
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

# 1. The package, unpacked.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$vd_work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  > "$vd_work/cpack.log" 2>&1 || { cat "$vd_work/cpack.log"; echo "cpack could not make the package"; exit 1; }
set -- "$vd_work/out"/caskwel-tessaline_*.deb
[ -f "$1" ] || { cat "$vd_work/cpack.log"; echo "cpack made no caskwel-tessaline_*.deb"; exit 1; }
root=$vd_work/root
dpkg-deb -x "$1" "$root"
rm -rf "$vd_work/out"
installed=$root/usr/lib/caskwel-tessaline
[ -f "$installed/Data/Resources/Vantorel Tessaline Standard.VantorelKV" ] ||
  { echo "the package holds no standard round set"; exit 1; }
export XDG_CONFIG_HOME="$vd_work/home/config" XDG_DATA_HOME="$vd_work/home/data" HOME="$vd_work/home"
mkdir -p "$HOME"

trap 'vd_status=$?; umount -l "$root" 2> /dev/null; chmod -R u+w "$vd_work"; vd_cleanup $vd_status' EXIT
if [ "$(id -u)" -eq 0 ]; then
  mount --bind "$root" "$root" && mount -o remount,bind,ro "$root" "$root" || { echo "no read-only mount of $root"; exit 1; }
else
  chmod -R a-w "$root"
fi
if touch "$installed/probe" 2> /dev/null; then
  echo "$installed can still be written"
  exit 1
fi

vd_run 800x600 installed_play_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  began=$(date +%s)
  said() { echo "step $step: $1 ($(($(date +%s) - began)) s)"; }
  lost() { fail "step $step: $1"; }

  # ---- 1. The main menu ----
  step=1
  vd_start_wm
  cd /
  vd_start_game "$1"
  vd_wait_window
  await "the main menu" is_menu

  # ---- 2. A game of round 1 ----
  step=2
  press 720 202 "Select Player with the guest alone" title 345 455 256 268
  press 400 291 "New Game Options" title 330 470 68 78
  press 220 218 "a game at check point 1" is_game
  dump
  colours 700 792 218 232 > "$XDG_RUNTIME_DIR/score0.txt"
  # Clicks launch the ball and close the tutorial pages the first bricks
  # open; the ship follows the pointer.
  press 320 450 "points on the scoreboard" changed 700 792 218 232 "$XDG_RUNTIME_DIR/score0.txt"

  # ---- 3. Round 1 played through ----
  step=3
  dump
  colours 20 620 20 400 8 > "$XDG_RUNTIME_DIR/round1.txt"
  # The round'"'"'s end (a tutorial page in front takes the first keys: the
  # code is typed again until the round changes).
  other_round() {
    colours 20 620 20 400 8 > "$XDG_RUNTIME_DIR/now.txt"
    [ "$(paste -d " " "$XDG_RUNTIME_DIR/round1.txt" "$XDG_RUNTIME_DIR/now.txt" | awk "\$1 != \$2" | wc -l)" -ge 400 ]
  }
  typed=0
  until other_round; do
    typed=$((typed + 1))
    [ $typed -gt 6 ] && lost "round 1 did not end after the code was typed 6 times"
    xdotool type --delay 50 ProbeHopz
    tries=0
    while [ $tries -lt 20 ]; do
      sleep 0.25
      dump
      other_round && break
      tries=$((tries + 1))
    done
  done
  said "round 1 ended, round 2 began"

  # ---- 4. Closed ----
  step=4
  vd_close_game
  ! grep -qE "AddressSanitizer|LeakSanitizer|runtime error|FATAL|Fatal Error" "$log" || fail "step 4: a report in the log"
  cp "$log" "$XDG_RUNTIME_DIR/kept.log"
' "$root/usr/games/caskwel-tessaline"

# The player's data folder: nothing the package installed, no cache.
data="$XDG_DATA_HOME/Caskwel Tessaline"
[ -s "$data/Stats.dat" ] || { cat "$vd_work/kept.log"; echo "no Stats.dat in $data"; exit 1; }
echo "written below $data:"
(cd "$data" && find . -type f | sort) | tee "$vd_work/written.txt"
(cd "$installed" && find . -type f) | tr '[:upper:]' '[:lower:]' | sort > "$vd_work/shipped.txt"
copies=$(tr '[:upper:]' '[:lower:]' < "$vd_work/written.txt" | sort | comm -12 - "$vd_work/shipped.txt")
caches=$(grep -i '^\./data/cache/' "$vd_work/written.txt" || true)
if [ -n "$copies$caches" ]; then
  echo "copies of the installed data in the player's folder:"
  echo "$copies"
  echo "$caches"
  exit 1
fi
echo "playing the installed game left only the player's own files"
