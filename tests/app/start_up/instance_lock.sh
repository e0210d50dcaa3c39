#!/bin/sh
# The single-instance lock of an installed game, whatever is at its name in
# the player's data folder: nothing, the lock file an earlier run left, a
# FIFO, a folder, a dangling link, a file the player may not open. For
# each, two copies are started (null back-end), the second once the first
# holds the lock or has said where it keeps its files: no start waits (a
# copy that cannot run ends by itself; the limit of 120 s for each end,
# named when it fails, is for a loaded machine, whose starts take seconds),
# the second never runs beside the first, and a copy that cannot have the
# lock names it and says why, and ends with 1 without running. What is at
# the name is left as it was.
# As root every file opens: the copies then run as the user nobody, so that
# a file they may not open is one.
# Usage: instance_lock.sh <game executable> <data folder>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/game"
cp -a "$(cd "$2" && pwd)" "$work/game/Data"
cp "$1" "$work/game/tessaline"
: > "$work/game/Installed.txt"
as=""
if [ "$(id -u)" -eq 0 ]; then as="setpriv --reuid=65534 --regid=65534 --clear-groups --"; fi
export PLATFORM_BACKEND=null HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
unset XDG_RUNTIME_DIR
data="$XDG_DATA_HOME/Caskwel Tessaline"
lock="$data/.QorCurrentlyRunningMutex.lock"
first=""
second=""
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.log; do
    echo "--- $f"
    cat "$f"
  done
  for p in $first $second; do kill -KILL "$p" 2> /dev/null || true; done
  exit 1
}

# start NAME: a copy of the game in the background, its pid in $started.
start() {
  (cd "$work/game" && exec $as ./tessaline) < /dev/null > "$work/$1.log" 2>&1 &
  started=$!
}

# The clock in tenths of a second since the machine started (/proc/uptime,
# read by the shell itself): a wait is measured on it, not counted in tries,
# which on a loaded machine cost far more than their pause.
tenths() {
  read -r up idle < /proc/uptime
  echo $((${up%.*} * 10 + (1${up#*.} - 100) / 10))
}

# ends_within PID TENTHS: whether the process ends within that time.
ends_within() {
  deadline=$(($(tenths) + $2))
  while kill -0 "$1" 2> /dev/null; do
    [ "$(tenths)" -le $deadline ] || return 1
    sleep 0.1
  done
}

. "$(dirname "$0")/../lock_held.sh"

# What is at the lock's name, to compare before and after (a file's bytes
# included).
describe() {
  if [ -L "$lock" ]; then
    echo "link to $(readlink "$lock")"
  elif [ -e "$lock" ]; then
    stat -c '%F %a %s' "$lock"
    [ ! -d "$lock" ] || ls -A "$lock"
    [ ! -f "$lock" ] || cksum < "$lock"
  else
    echo "nothing"
  fi
}

# kind | what is put at the name | the reason a copy gives, or "runs"
while IFS='|' read -r kind make reason; do
  rm -rf "$work/home" "$work"/*.log
  mkdir -p "$data" "$XDG_CONFIG_HOME"
  [ -z "$as" ] || chown -R 65534:65534 "$work/home"
  eval "$make"
  before=$(describe)

  start first
  first=$started
  # The first copy takes its lock just after it says where it keeps its
  # files; a copy that cannot run ends instead. Where the game runs, the
  # second starts once the first holds the lock.
  deadline=$(($(tenths) + 1200))
  until grep -q "the game keeps what it writes in" "$work/first.log" || ! kill -0 "$first" 2> /dev/null; do
    [ "$(tenths)" -le $deadline ] || fail "$kind: the first copy said nothing in 120 s"
    sleep 0.1
  done
  if [ "$reason" = runs ]; then
    until lock_held "$lock" || ! kill -0 "$first" 2> /dev/null; do
      [ "$(tenths)" -le $deadline ] || fail "$kind: the first copy did not hold the lock 120 s after its start"
      sleep 0.1
    done
  fi
  start second
  second=$started
  ends_within "$second" 1200 || fail "$kind: the second copy still runs 120 s after its start (beside the first, or waiting)"
  code=0
  wait "$second" || code=$?

  if [ "$reason" = runs ]; then
    kill -0 "$first" 2> /dev/null || fail "$kind: the first copy ended"
    [ "$code" -eq 255 ] || fail "$kind: the second copy ended with $code, not 255"
    grep -q "Program Already Running: This program is already running." "$work/second.log" ||
      fail "$kind: the second copy did not say the game is already running"
    kill -TERM "$first"
    # Still loading, the game takes the signal at its next look at it, which
    # on a loaded machine can be many seconds away.
    end_limit=1200
    ends_within "$first" $end_limit ||
      fail "$kind: the first copy did not end on SIGTERM within $((end_limit / 10)) s"
    code=0
    wait "$first" || code=$?
    # A signal that came before the game took the signals over ends it with 143.
    [ "$code" -eq 0 ] || [ "$code" -eq 143 ] || fail "$kind: the first copy ended with $code on SIGTERM"
    echo "$kind: the first copy ran, the second said it is already running"
  else
    ends_within "$first" 1200 || fail "$kind: the first copy still runs 120 s after its start (unlocked, or waiting)"
    first_code=0
    wait "$first" || first_code=$?
    for copy in first second; do
      c=$code
      [ $copy = second ] || c=$first_code
      [ "$c" -eq 1 ] || fail "$kind: the $copy copy ended with $c, not 1"
      grep -qF "its lock \"$lock\" cannot be used ($reason)." "$work/$copy.log" ||
        fail "$kind: the $copy copy did not name the lock and say \"$reason\""
    done
    echo "$kind: neither copy ran, each said \"$reason\""
  fi
  [ "$before" = nothing ] || [ "$(describe)" = "$before" ] || fail "$kind: what is at the lock's name changed: $before -> $(describe)"
  first=""
  second=""
done << EOF
nothing|:|runs
earlier run's lock file|: > "\$lock"|runs
FIFO|mkfifo "\$lock"|it is not a regular file
folder|mkdir "\$lock" && : > "\$lock/kept"|it is a folder
dangling link|ln -s "\$work/nowhere" "\$lock"|it is a link
file the player may not open|printf kept > "\$lock" && chmod 000 "\$lock"|Permission denied
EOF
echo "no start waited, no second copy ran beside the first, and every lock that could not be had was named"
