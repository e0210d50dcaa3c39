#!/bin/sh
# SIGTERM, SIGINT and SIGHUP (the terminal closed) end the game at any
# moment, its files whole, as a window close ends it: a copy of the game
# (null back-end, no display needed) gets the signal
#   1. at several moments of its start, and once the loading has recorded
#      the install path (registry.ini: its statistics are read by then, so
#      its end saves them). Each time it ends with code 0, or 128 + the
#      signal's number when the signal came before the game took the
#      signals over; never by a forced end (a line on the error output),
#      since the game never stands still. After the loading the end is the
#      game's own: code 0 and its save at exit written ("Stats.dat");
#   2. SIGTERM and SIGINT while its saves at exit are held slow (the null
#      back-end's PLATFORM_NULL_SLOW_EXIT_SAVES, as on a slow disk: a save
#      that takes half as long again as the time the end waits for a game
#      standing still): the end waits for the saves, which go on moving,
#      and the game ends with 0, its "Stats.dat" written;
#   3. SIGTERM while the sync of its save at exit takes half as long again
#      as that time (slow_fsync.so preloaded, as a slow card or writeback
#      under load: the thread waits in fsync using no processor time and
#      changing nothing): the end waits for the save inside its system
#      call, code 0 and "Stats.dat" written;
#   4. SIGTERM while its save at exit stands still outside the disk (the
#      null back-end's pace that never goes on): the end is forced once
#      nothing has moved for a while, with 143 and a line on the error
#      output naming "Stats.dat", whose bytes stay as they were;
#   5. two SIGTERMs, the second as soon as the game took the first (two
#      sent before it takes the first are one signal, as the system merges
#      them: on a loaded machine that is often): the second ends the game
#      at once (its saves at exit held slow, so that it comes while the
#      game ends), with 143 and a line saying the end was forced before its
#      saves at exit were done.
# (A sync that never returns is forced at the outer limit, 5 minutes: that
# decision is held by the platform's unit tests, with a clock of their own.)
# A last start with /exit must read every file the runs left ("Stats.dat",
# the settings) without calling one damaged.
# Every wait is on what it checks (the game's end, a file), with a limit
# named in its failure, generous enough for a machine loaded to twice its
# cores.
# Usage: end_signals.sh <game executable> <data folder> <slow_fsync.so>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game"
cp -a "$(cd "$2" && pwd)" "$work/game/Data"
cp "$1" "$work/game/tessaline"
slow_fsync=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" PLATFORM_BACKEND=null
fail() { echo "FAILED: $*"; cat "$work/game.log" 2> /dev/null; exit 1; }

# Limits, in tenths of a second: the loading up to the install path, and a
# game's end after its signal (the start goes on to its next look at the
# signals; the slow saves take 15 s; a hung save is given up after 10 s).
loading_limit=1800
end_limit=1800
# The end waits this long for a game that stands still (the game's
# kEndStallMilliseconds); a save held slow takes half as long again.
stall_ms=10000
slow_save_ms=$((stall_ms * 3 / 2))

# start_game [SLOW_SAVE_MS [SLOW_SYNC_S]]: a new run of the game in the
# background ($pid); SLOW_SYNC_S: the sync of "Stats.dat" takes that long
# once the signal was sent.
start_game() {
  rm -f "$work/game/registry.ini" "$work/signalled"
  preload=
  [ -z "${2:-}" ] || preload=$slow_fsync
  # A job started with & has SIGINT ignored; the game is given it back,
  # as a terminal gives it to the game it runs. The shim is no sanitized
  # library, so the sanitizer's runtime need not come first.
  (cd "$work/game" && exec env --default-signal=INT PLATFORM_NULL_SLOW_EXIT_SAVES="${1:-0}" \
    LD_PRELOAD="$preload" SLOW_FSYNC_NAME=/.Stats.dat.~ SLOW_FSYNC_AFTER="$work/signalled" \
    SLOW_FSYNC_SECONDS="${2:-0}" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" ./tessaline \
    > "$work/game.log" 2>&1) &
  pid=$!
}

# await_loading WHAT: waits until the loading recorded the install path.
await_loading() {
  now
  began=$tenths
  until [ -f "$work/game/registry.ini" ]; do
    kill -0 "$pid" 2> /dev/null || fail "$1: the game ended before the loading recorded the install path"
    now
    [ $((tenths - began)) -le $loading_limit ] || fail "$1: no install path recorded $((loading_limit / 10)) s after the start"
    sleep 0.1
  done
}

# The clock, in tenths of a second since the machine started ($tenths).
now() {
  read -r uptime idle < /proc/uptime
  hundredths=${uptime#*.}
  tenths=$((${uptime%.*} * 10 + ${hundredths%?}))
}

# signal_and_wait SIGNAL WHAT: sends the signal ("$work/signalled" is
# older than what the game saves after it), waits for the end ($code,
# $waited in tenths).
signal_and_wait() {
  touch "$work/signalled"
  kill -s "$1" "$pid" 2> /dev/null || true
  now
  began=$tenths
  waited=0
  while kill -0 "$pid" 2> /dev/null; do
    [ $waited -le $end_limit ] || { kill -KILL "$pid"; fail "SIG$1 $2: still running $((end_limit / 10)) s later"; }
    sleep 0.1
    now
    waited=$((tenths - began))
  done
  code=0
  wait "$pid" || code=$?
}

signal_number() {
  case $1 in TERM) echo 15 ;; INT) echo 2 ;; *) echo 1 ;; esac
}

# ---- 1. Signals at several moments of the start and after the loading ----
for moment in 0.2 1 3 6 12 loaded; do
  for signal in TERM INT HUP; do
    start_game
    when="at $moment s"
    if [ "$moment" = loaded ]; then
      when="after the loading"
      await_loading "SIG$signal $when"
    else
      sleep "$moment"
    fi
    signal_and_wait "$signal" "$when"
    number=$(signal_number "$signal")
    ! grep "was forced" "$work/game.log" || fail "SIG$signal $when: the end was forced"
    # 0: the game ended as asked; 128 + the number: the signal came before
    # the game took the signals over.
    [ "$code" -eq 0 ] || [ "$code" -eq $((128 + number)) ] || fail "SIG$signal $when: ended with code $code"
    if [ "$moment" = loaded ]; then
      [ "$code" -eq 0 ] || fail "SIG$signal $when: ended with code $code, not by its own end"
      [ "$work/game/Stats.dat" -nt "$work/signalled" ] || fail "SIG$signal $when: no save at exit"
    fi
    echo "SIG$signal $when: ended with $code $((waited / 10)).$((waited % 10)) s later"
  done
done

# ---- 2. Saves at exit held slow: the end waits for them ----
for signal in TERM INT; do
  start_game "$slow_save_ms"
  await_loading "SIG$signal with slow saves"
  signal_and_wait "$signal" "with saves at exit that take $((slow_save_ms / 1000)) s"
  [ "$code" -eq 0 ] || fail "SIG$signal with saves at exit that take $((slow_save_ms / 1000)) s: ended with code $code"
  [ "$work/game/Stats.dat" -nt "$work/signalled" ] ||
    fail "SIG$signal with saves at exit that take $((slow_save_ms / 1000)) s: \"Stats.dat\" was not saved"
  echo "SIG$signal with saves at exit that take $((slow_save_ms / 1000)) s: ended with 0 $((waited / 10)).$((waited % 10)) s later, \"Stats.dat\" saved"
done

# ---- 3. The sync of the save at exit takes long: the end waits for it ----
slow_sync_s=$((slow_save_ms / 1000))
start_game 0 "$slow_sync_s"
await_loading "SIGTERM with a sync that takes $slow_sync_s s"
signal_and_wait TERM "with a sync that takes $slow_sync_s s"
[ "$code" -eq 0 ] || fail "SIGTERM with a sync that takes $slow_sync_s s: ended with code $code"
[ "$work/game/Stats.dat" -nt "$work/signalled" ] ||
  fail "SIGTERM with a sync that takes $slow_sync_s s: \"Stats.dat\" was not saved"
[ "$waited" -ge $((slow_sync_s * 10)) ] ||
  fail "SIGTERM with a sync that takes $slow_sync_s s: ended $((waited / 10)).$((waited % 10)) s later, the sync was not slowed"
echo "SIGTERM with a sync that takes $slow_sync_s s: ended with 0 $((waited / 10)).$((waited % 10)) s later, \"Stats.dat\" saved"

# ---- 4. A save at exit that stands still: the end is forced and says so ----
cp "$work/game/Stats.dat" "$work/Stats.before"
start_game 1000000000
await_loading "SIGTERM with a save at exit that hangs"
signal_and_wait TERM "with a save at exit that hangs"
[ "$code" -eq 143 ] || fail "SIGTERM with a save at exit that hangs: ended with code $code, not 143"
grep "the end asked by SIGTERM was forced when nothing had moved for $((stall_ms / 1000)) s: its saves at exit were cut short; \".*/Stats.dat\" was being saved and keeps its last whole copy" "$work/game.log" ||
  fail "SIGTERM with a save at exit that hangs: the error output does not name the save cut short"
cmp -s "$work/Stats.before" "$work/game/Stats.dat" || fail "SIGTERM with a save at exit that hangs: \"Stats.dat\" changed"
echo "SIGTERM with a save at exit that hangs: forced $((waited / 10)).$((waited % 10)) s later with 143, the save named"

# ---- 5. Two SIGTERMs: the second ends the game at once, said ----
# Whether a SIGTERM waits to be taken by the game (signal 15: bit 14 of the
# pending mask its process shares).
term_pending() {
  mask=$(sed -n 's/^ShdPnd:[[:space:]]*//p' "/proc/$pid/status" 2> /dev/null) || return 1
  [ -n "$mask" ] && [ $((0x${mask#"${mask%????}"} & 0x4000)) -ne 0 ]
}
# Its saves at exit held slow, so that the second comes while it ends,
# however fast the machine.
start_game "$slow_save_ms"
await_loading "two SIGTERMs"
kill -s TERM "$pid" 2> /dev/null || true
now
began=$tenths
while term_pending; do
  now
  [ $((tenths - began)) -le $end_limit ] || fail "two SIGTERMs: the first was not taken $((end_limit / 10)) s after it was sent"
  sleep 0.05
done
signal_and_wait TERM "twice"
[ "$code" -eq 143 ] || fail "two SIGTERMs: ended with code $code, not 143"
grep "the end asked by SIGTERM was forced by a second SIGTERM\(, before it began to end: no save at exit was made\|: its saves at exit were cut short\)" "$work/game.log" ||
  fail "two SIGTERMs: the error output does not say the end was forced"
echo "two SIGTERMs: ended with 143 $((waited / 10)).$((waited % 10)) s after the second, the forced end said"

# What the runs left reads whole.
code=0
(cd "$work/game" && ./tessaline /exit > "$work/game.log" 2>&1) || code=$?
[ "$code" -eq 0 ] || fail "the start after the signals ended with $code"
if grep -i "damaged\|could not be read\|does not read" "$work/game.log"; then fail "a file left by a signalled run does not read"; fi
echo "every run ended on its signal as the game's own end unless forced (a save standing still, a second signal), and what they left reads whole"
