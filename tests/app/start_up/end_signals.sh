#!/bin/sh
# SIGTERM, SIGINT and SIGHUP (the terminal closed) end the game promptly at
# any moment, its files whole: a copy of the game (null back-end, no display
# needed) gets the signal at several moments of its start and of its main
# menu; each time it must end within 5 s (its grace is 2 s) with code 0, or
# 128 + the signal's number for an end cut short (a signal that comes
# before the game takes the signals over, or a start that does not take it
# within its grace). In the main menu (the last moment: 6 s after the
# loading recorded the install path) the end is the game's own: code 0 and
# its save at exit written ("Stats.dat"). A last start with /exit must read
# every file the runs left ("Stats.dat", the settings) without calling one
# damaged.
# Usage: end_signals.sh <game executable> <data folder>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game"
cp -a "$(cd "$2" && pwd)" "$work/game/Data"
cp "$1" "$work/game/tessaline"
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" PLATFORM_BACKEND=null
fail() { echo "FAILED: $*"; cat "$work/game.log" 2> /dev/null; exit 1; }

n=0
for moment in 0.2 1 3 6 12 menu; do
  for signal in TERM INT HUP; do
    n=$((n + 1))
    # A job started with & has SIGINT ignored; the game is given it back,
    # as a terminal gives it to the game it runs.
    touch "$work/before"
    rm -f "$work/game/registry.ini"
    (cd "$work/game" && exec env --default-signal=INT ./tessaline > "$work/game.log" 2>&1) &
    pid=$!
    when="at $moment s"
    [ "$moment" != menu ] || when="in the main menu"
    if [ "$moment" = menu ]; then
      # The main menu: the install path, recorded near the end of the
      # loading (registry.ini), and some seconds more.
      waited=0
      until [ -f "$work/game/registry.ini" ]; do
        waited=$((waited + 1))
        [ $waited -le 600 ] || fail "no install path recorded 60 s after the start"
        sleep 0.1
      done
      # On a busy machine the loading goes on a while after the install
      # path is recorded: 6 s more before the main menu is taken as reached.
      sleep 6
    else
      sleep "$moment"
    fi
    kill -s "$signal" "$pid" 2> /dev/null || true
    waited=0
    while kill -0 "$pid" 2> /dev/null; do
      waited=$((waited + 1))
      [ $waited -le 50 ] || { kill -KILL "$pid"; fail "SIG$signal $when: still running 5 s later"; }
      sleep 0.1
    done
    code=0
    wait "$pid" || code=$?
    # 0: the game ended as asked; 128 + the number: the end was cut short.
    case $signal in TERM) number=15 ;; INT) number=2 ;; *) number=1 ;; esac
    [ "$code" -eq 0 ] || [ "$code" -eq $((128 + number)) ] || fail "SIG$signal $when: ended with code $code"
    if [ "$moment" = menu ]; then
      [ "$code" -eq 0 ] || fail "SIG$signal $when: ended with code $code, not by its own end"
      [ "$work/game/Stats.dat" -nt "$work/before" ] || fail "SIG$signal $when: no save at exit"
    fi
    echo "SIG$signal $when: ended $((waited / 10)).$((waited % 10)) s later"
  done
done

# What the runs left reads whole.
code=0
(cd "$work/game" && ./tessaline /exit > "$work/game.log" 2>&1) || code=$?
[ "$code" -eq 0 ] || fail "the start after the signals ended with $code"
if grep -i "damaged\|could not be read\|does not read" "$work/game.log"; then fail "a file left by a signalled run does not read"; fi
echo "every run ended promptly on its signal, and what they left reads whole"
