#!/bin/sh
# Processor time of the game's start with many large round sets of the
# player's against a plain start, its peer: each run is a copy of the
# assembled game folder started with the null back-end and "/exit" (the
# whole start up to the main menu, then the end), its processor time (user
# + system, the process and its children) taken by the shell's `times`
# around it. The runs:
#   plain      no "Rounds/" folder (the peer);
#   sparse     two hundred sets of 63 MB, sparse files of zero bytes;
#   links      two hundred links to one round set of 63 MB that reads
#              (copies of one round, as many as fill it).
# Each run is made three times and the median taken; the ratio run / plain
# is printed for each. Goal: at most 2 in every line.
#
# Usage: bench/app/start_with_many_round_sets.sh [GAME]
#   GAME: the game executable beside its assembled game folder (default
#   build-bench/tessaline, made by `make bench`); the game runs from a copy.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build-bench/tessaline}
[ -x "$game" ] || { echo "no game executable at $game (run make bench first)"; exit 1; }
[ -d "$(dirname "$game")/Data" ] || { echo "no assembled game folder beside $game"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game"
cp -a "$(dirname "$game")/Data" "$work/game/Data"
cp "$game" "$work/game/tessaline"
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" PLATFORM_BACKEND=null
export ASAN_OPTIONS=detect_leaks=0

# One round set of 63 MB that reads: the template round, again and again.
python3 - "$work/game/Data/Resources/Template.Vantorel" "$work/large-set" << 'EOF'
import sys
lines = open(sys.argv[1], "rb").read().decode("latin-1").split("\r\n")
body = "\r\n".join("\t\t" + line if line else line for line in lines[1:]).rstrip()
round_text = ("\t\tRound=CBrickLayout\r\n" + body + "\r\n").encode("latin-1")
head = b"CRoundSetUserMade\r\n{\r\n\tDisplay Name=Large\r\n\tRound List=Array\r\n\t{\r\n"
tail = b"\t}\r\n}\r\n"
count = (63 * 1024 * 1024 - len(head) - len(tail)) // len(round_text)
open(sys.argv[2], "wb").write(head + round_text * count + tail)
EOF

# Processor time of one start, in clock ticks of the shell's `times`.
seconds() {
  (
    cd "$work/game"
    ./tessaline /exit > "$work/game.log" 2>&1 || { echo "the start ended with code $?" >&2; exit 1; }
    # The builtin's own output, not a pipe's copy of the shell (which would
    # have no children).
    times > "$work/times.txt"
    tail -n 1 "$work/times.txt" | awk '{ split($1, u, "m"); split($2, s, "m"); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
  )
}
median() { sort -n | sed -n 2p; }
run() { for pass in 1 2 3; do seconds; done | median; }

rm -rf "$work/game/Rounds"
plain=$(run)
mkdir -p "$work/game/Rounds"
i=0
while [ $i -lt 200 ]; do
  truncate -s 63M "$work/game/Rounds/Large $i.VantorelKV"
  i=$((i + 1))
done
sparse=$(run)
rm -rf "$work/game/Rounds"
mkdir -p "$work/game/Rounds"
i=0
while [ $i -lt 200 ]; do
  ln -s "$work/large-set" "$work/game/Rounds/Large $i.VantorelKV"
  i=$((i + 1))
done
links=$(run)

status=0
for line in "sparse $sparse" "links $links"; do
  set -- $line
  verdict=$(awk -v run="$2" -v peer="$plain" 'BEGIN { r = run / peer; printf "%.2f %s", r, (r <= 2 ? "holds" : "FAILS") }')
  echo "start with 200 sets of 63 MB ($1): ${2} s processor time, plain start ${plain} s: ratio ${verdict} (goal: at most 2)"
  case $verdict in *FAILS) status=1 ;; esac
done
exit $status
