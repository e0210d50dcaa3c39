#!/bin/sh
# One fuzz target's seeds and kept reproducers, replayed without fuzzing:
# the seed maker writes the seeds anew, then the replay program reads them
# and the reproducers (when the target has any).
# Usage: replay_target.sh <seeds_NAME> <replay_NAME> <seed folder> <reproducer folder>
set -eu
ASAN_OPTIONS=detect_leaks=0 "$1" "$3"
if [ -d "$4" ]; then
  exec "$2" "$3" "$4"
fi
exec "$2" "$3"
