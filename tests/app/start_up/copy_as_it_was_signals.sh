#!/bin/sh
# The copy of the player's file as it was is a save of the end like any
# other: a copy of the game (null back-end, no display needed) whose
# "Stats.dat" holds a line of the player's without "=" keeps that file as
# it was beside it at its save at exit, then saves.
#   1. SIGTERM while the copy's sync takes half as long again as the time
#      the end waits for a game standing still (slow_fsync.so preloaded, as
#      a slow card): the end waits for it; code 0, "Stats.dat" saved, the
#      copy "Stats.dat as it was 00" byte for byte the player's file;
#   2. SIGKILL while the copy's sync never returns: what the copy left is
#      swept by the next start, which then keeps its own copy as it was:
#      "Stats.dat as it was 00" and nothing else by that name.
# Every wait is on what it checks (the game's end, a file), with a limit
# named in its failure.
# Usage: copy_as_it_was_signals.sh <game executable> <data folder> <slow_fsync.so>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game"
cp -a "$(cd "$2" && pwd)" "$work/game/Data"
cp "$1" "$work/game/tessaline"
slow_fsync=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" PLATFORM_BACKEND=null
fail() { echo "FAILED: $*"; cat "$work/game.log" 2> /dev/null; ls -la "$work/game"; exit 1; }

# Limits, in tenths of a second: the loading up to the install path, the
# end after the signal, the copy's temporary to appear.
limit=1800
# The end waits this long for a game that stands still (the game's
# kEndStallMilliseconds); the slow sync takes half as long again.
stall_s=10
slow_sync_s=$((stall_s * 3 / 2))

# The player's statistics, as text, with a line the game does not write back.
printf 'CStats\r\n{\r\n\tMy notes: beat 5000 on a Sunday\r\n}\r\n' > "$work/Stats.mine"

now() {
  read -r uptime idle < /proc/uptime
  hundredths=${uptime#*.}
  tenths=$((${uptime%.*} * 10 + ${hundredths%?}))
}

# start_game SLOW_SYNC_S: a new run ($pid) over the player's file; the sync
# of the copy as it was takes that long (-1: forever) once the signal went.
start_game() {
  rm -f "$work/game/registry.ini" "$work/signalled"
  cp "$work/Stats.mine" "$work/game/Stats.dat"
  (cd "$work/game" && exec env LD_PRELOAD="$slow_fsync" SLOW_FSYNC_NAME="Stats.dat as it was" \
    SLOW_FSYNC_AFTER="$work/signalled" SLOW_FSYNC_SECONDS="$1" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" ./tessaline > "$work/game.log" 2>&1) &
  pid=$!
  now
  began=$tenths
  until [ -f "$work/game/registry.ini" ]; do
    kill -0 "$pid" 2> /dev/null || fail "the game ended before the loading recorded the install path"
    now
    [ $((tenths - began)) -le $limit ] || fail "no install path recorded $((limit / 10)) s after the start"
    sleep 0.1
  done
}

# wait_until WHAT COMMAND...: waits while the game runs until COMMAND holds.
wait_until() {
  what=$1
  shift
  now
  began=$tenths
  until "$@"; do
    now
    [ $((tenths - began)) -le $limit ] || { kill -KILL "$pid"; fail "$what: not so $((limit / 10)) s later"; }
    sleep 0.1
  done
}

ended() { ! kill -0 "$pid" 2> /dev/null; }
copy_begun() { ls -a "$work/game" | grep -q "Stats.dat as it was"; }

# ---- 1. SIGTERM while the copy's sync is slow: waited for, then the save ----
start_game "$slow_sync_s"
touch "$work/signalled"
kill -s TERM "$pid"
now
signalled=$tenths
wait_until "SIGTERM with a copy whose sync takes $slow_sync_s s: the end" ended
now
waited=$((tenths - signalled))
code=0
wait "$pid" || code=$?
[ "$code" -eq 0 ] || fail "SIGTERM with a copy whose sync takes $slow_sync_s s: ended with code $code"
! grep "was forced" "$work/game.log" || fail "SIGTERM with a slow copy: the end was forced"
[ "$waited" -ge $((slow_sync_s * 10)) ] ||
  fail "SIGTERM with a slow copy: ended $((waited / 10)).$((waited % 10)) s later, the sync was not slowed"
[ "$work/game/Stats.dat" -nt "$work/signalled" ] || fail "SIGTERM with a slow copy: \"Stats.dat\" was not saved"
cmp -s "$work/Stats.mine" "$work/game/Stats.dat as it was 00" ||
  fail "SIGTERM with a slow copy: \"Stats.dat as it was 00\" is not the player's file"
echo "SIGTERM with a copy whose sync takes $slow_sync_s s: ended with 0 $((waited / 10)).$((waited % 10)) s later, the copy kept and \"Stats.dat\" saved"

# ---- 2. SIGKILL mid-copy: the next start sweeps what it left ----
rm -f "$work/game/Stats.dat as it was 00"
start_game -1
touch "$work/signalled"
kill -s TERM "$pid"
wait_until "SIGTERM with a copy whose sync never ends: the copy begun" copy_begun
kill -s KILL "$pid"
wait "$pid" || true
code=0
(cd "$work/game" && ./tessaline /exit > "$work/game.log" 2>&1) || code=$?
[ "$code" -eq 0 ] || fail "the start after a SIGKILL mid-copy ended with $code"
left=$(ls -a "$work/game" | grep "as it was" | tr '\n' '|')
[ "$left" = "Stats.dat as it was 00|" ] || fail "after a SIGKILL mid-copy and a start, beside \"Stats.dat\": $left"
cmp -s "$work/Stats.mine" "$work/game/Stats.dat as it was 00" ||
  fail "the start after a SIGKILL mid-copy: \"Stats.dat as it was 00\" is not the player's file"
echo "SIGKILL mid-copy: the next start swept what it left and kept one copy as it was"
