#!/bin/sh
# Time to the main menu of the installed game against the game run from its
# build folder and against LBreakout2's time to its menu (Debian's package,
# installed with apt when missing), first start and second start of each,
# in one run on a virtual X display of 800x600 (Xvfb, 24 bits, black root,
# openbox, SDL's dummy audio driver).
#   - installed: `cmake --install BUILD --prefix` into a scratch prefix made
#     read-only (as root a read-only bind mount in a mount namespace of the
#     bench's own, else the files lose their write bits), started by its
#     command with fresh XDG folders (first start), then again (second);
#   - build folder: a copy of BUILD's game folder (times kept, no player and
#     no settings), started twice;
#   - LBreakout2: started with a fresh HOME, then again.
# The game's menu is seen as the walks see it (screen_walk.sh: is_menu on
# xwd dumps); LBreakout2's when its window shows and a point of a grid over
# the display is lit (its first picture is its menu). Each start is timed
# from the command to the menu, then closed. Printed: one line per start and
# the installed/build and installed/peer ratios; also whether the installed
# game's first start wrote any cache or said "Building".
# Usage: bench/app/menu_time_installed_vs_lbreakout2.sh [BUILD]
#   BUILD: a built game folder (default build/, made by ./run.sh). The
#   screen probe is compiled from tests/app/xwd_probe.cxx into the scratch
#   folder.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
[ -x "$build/tessaline" ] && [ -d "$build/Data/Cache/Resources" ] ||
  { echo "no built game folder in $build (./run.sh or cmake --build $build)"; exit 1; }
# As root the bench runs in a mount namespace of its own, so that its
# read-only mount vanishes with it.
if [ "$(id -u)" -eq 0 ] && [ -z "${TESSALINE_OWN_MOUNTS:-}" ]; then
  export TESSALINE_OWN_MOUNTS=1
  exec unshare -m --propagation private "$0" "$build"
fi
if ! command -v lbreakout2 > /dev/null && [ ! -x /usr/games/lbreakout2 ]; then
  echo "installing the benchmark peer lbreakout2"
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y lbreakout2 > /dev/null; else sudo apt-get install -y lbreakout2 > /dev/null; fi
fi
peer=$(command -v lbreakout2 || echo /usr/games/lbreakout2)
. "$here/tests/app/virtual_display.sh"
vd_setup xdotool openbox xprop xwd c++
export VD_LIB="$here/tests/app/virtual_display.sh" VD_WALK="$here/tests/app/screen_walk.sh"
probe=$vd_work/xwd_probe
c++ -O2 -o "$probe" "$here/tests/app/xwd_probe.cxx"

prefix=$vd_work/prefix
cmake --install "$build" --prefix "$prefix" > "$vd_work/install.log" 2>&1 || { cat "$vd_work/install.log"; exit 1; }
if [ "$(id -u)" -eq 0 ]; then
  trap 'umount -l "$prefix" 2> /dev/null; rm -rf "$vd_work"' EXIT
  mount --bind "$prefix" "$prefix" && mount -o remount,bind,ro "$prefix" "$prefix"
else
  trap 'chmod -R u+w "$vd_work"; rm -rf "$vd_work"' EXIT
  chmod -R a-w "$prefix"
fi
copy=$(vd_copy_game "$build/tessaline")
rm -f "$(dirname "$copy")/Stats.dat" "$(dirname "$copy")"/*.CFG
export INSTALLED="$prefix/bin/caskwel-tessaline" COPY="$copy" PEER="$peer" PROBE="$probe"
unset TESSALINE_TEST_PATTERN

VD_SERVER_ARGS=-br
vd_run 800x600 menu_time_installed_vs_lbreakout2 '
  set -eu
  . "$VD_LIB"
  . "$VD_WALK"
  vd_start_wm
  now() { date +%s%N; }
  grid=$(awk "BEGIN { for (y = 20; y < 600; y += 40) for (x = 20; x < 800; x += 40) printf \" %d,%d\", x, y }")
  menu_now() { dump && is_menu; }
  peer_menu_now() {
    xdotool search --onlyvisible --name "LBreakout2" > /dev/null 2>&1 &&
      xwd -silent -root > "$dump" && "$PROBE" "$dump" $grid | tail -n +2 | grep -qv "^black$"
  }
  until_seen() {
    deadline=$(( $(date +%s) + 120 ))
    until "$@"; do
      [ "$(date +%s)" -lt $deadline ] || fail "not seen within 120 s: $*"
      sleep 0.02
    done
  }
  stop() {
    kill -TERM "$pid" 2> /dev/null || true
    waited=0
    while kill -0 "$pid" 2> /dev/null && [ $waited -lt 150 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=""
  }
  # time_to MENU-TEST FOLDER COMMAND: seconds from the start to the menu.
  time_to() {
    test=$1 folder=$2
    shift 2
    sleep 1
    start=$(now)
    (cd "$folder" && exec "$@") > "$log" 2>&1 &
    pid=$!
    until_seen $test
    seconds=$(echo "$start $(now)" | awk "{ printf \"%.2f\", (\$2 - \$1) / 1e9 }")
    cp "$log" "$XDG_RUNTIME_DIR/last.log"
    stop
    echo "$seconds"
  }

  export XDG_CONFIG_HOME="$XDG_RUNTIME_DIR/user/config" XDG_DATA_HOME="$XDG_RUNTIME_DIR/user/data"
  installed1=$(time_to menu_now / "$INSTALLED")
  building=$(grep -c "Building" "$XDG_RUNTIME_DIR/last.log" || true)
  caches=$(find "$XDG_DATA_HOME" -path "*Cache*" -type f 2> /dev/null | wc -l)
  installed2=$(time_to menu_now / "$INSTALLED")
  build1=$(time_to menu_now "$(dirname "$COPY")" "$COPY")
  build2=$(time_to menu_now "$(dirname "$COPY")" "$COPY")
  export HOME="$XDG_RUNTIME_DIR/peer-home"
  mkdir -p "$HOME"
  peer1=$(time_to peer_menu_now "$HOME" "$PEER")
  peer2=$(time_to peer_menu_now "$HOME" "$PEER")
  echo "time to the main menu (s), first start / second start:"
  printf "  installed game   %6.2f  %6.2f\n" "$installed1" "$installed2"
  printf "  build folder     %6.2f  %6.2f\n" "$build1" "$build2"
  printf "  LBreakout2       %6.2f  %6.2f\n" "$peer1" "$peer2"
  echo "$installed1 $installed2 $build1 $build2 $peer1 $peer2" | awk "{
    printf \"  installed/build %6.2f  %6.2f\n\", \$1 / \$3, \$2 / \$4
    printf \"  installed/peer  %6.2f  %6.2f\n\", \$1 / \$5, \$2 / \$6 }"
  echo "the installed game'"'"'s first start: $building \"Building\" lines, $caches cache files written"
  kill $wm 2> /dev/null || true
'
