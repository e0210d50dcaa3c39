#!/bin/sh
# Processor time (and memory) of the game's start with large files of the
# player's against a plain start, its peer: each run is a copy of the
# assembled game folder started with the null back-end and "/exit" (the
# whole start up to the main menu, then the end), its processor time (user
# + system) and largest resident size taken from the system's account of
# the ended process. The runs, in a game folder the game writes to:
#   plain      no "Rounds/" folder (the peer of the two below);
#   sparse     two hundred sets of 63 MB, sparse files of zero bytes;
#   links      two hundred links to one round set of 63 MB that reads
#              (copies of one round, as many as fill it);
#   packed     one set of 42 MB (one round of 400,000 bricks) packed as
#              the game packs a set it writes (under 1 MB on the disk):
#              the start counts it by what it unpacks to and lists it
#              unread, as it does a large plain one;
# and in an installed game folder (it holds "Installed.txt"), with the
# player's folder laid over it (started once before, so that the caches
# the game makes there are made):
#   installed plain   nothing more (the peer of the two below);
#   installed links   the two hundred links in the player's "Rounds/";
#   installed sounds  eight sparse sounds of 255 MB among the player's
#                     sounds (four over installed ones, four new), ten
#                     links to /proc/self/pagemap (a file that says it is
#                     empty and never ends) as sounds and ten as new
#                     catalog items.
# Each run is made three times and the median taken; the ratio run / peer
# is printed for each, of the processor time, and of the memory for the
# last. Goal: at most 2 in every line; and the packed set's start holds at
# most 64 MB more than the plain start's.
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
player="$work/data/Caskwel Tessaline"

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

# One round set of 42 MB (400,000 bricks in one round), packed as the game
# packs a set: the marker byte, the packed and the unpacked size, then the
# zlib stream.
python3 - "$work/packed-set" << 'EOF'
import struct, sys, zlib
parts = [b"CRoundSetUserMade\r\n{\r\n\tDisplay Name=Packed\r\n\tAuthor=Bench\r\n\tRound List=Array\r\n\t{\r\n"
         b"\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tBricks=Array\r\n\t\t\t{\r\n\t\t\t\tItem Count=400000\r\n"]
for b in range(400000):
    parts.append(b"\t\t\t\tBrick=CBrickNormal\r\n\t\t\t\t{\r\n\t\t\t\t\tBrick Position=%d.000000,%d.000000\r\n"
                 b"\t\t\t\t\tStyle Sheet=Red/Red\r\n\t\t\t\t}\r\n" % (40 + b % 17 * 40, 40 + b // 17 % 20 * 20))
parts.append(b"\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n")
text = b"".join(parts)
packed = zlib.compress(text, 6)
open(sys.argv[1], "wb").write(b"\x01" + struct.pack("<ii", len(packed), len(text)) + packed)
EOF

# One start: "<processor seconds> <largest resident KB>", from the system's
# account of the ended game.
once() {
  (
    cd "$work/game"
    python3 -c '
import resource, subprocess, sys
with open(sys.argv[1], "wb") as log:
    code = subprocess.run(["./tessaline", "/exit"], stdout=log, stderr=subprocess.STDOUT).returncode
if code != 0:
    sys.exit("the start ended with code %d" % code)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.3f %d" % (usage.ru_utime + usage.ru_stime, usage.ru_maxrss))
' "$work/game.log"
  )
}
# The median of three starts, of each figure on its own.
run() {
  for pass in 1 2 3; do once; done > "$work/runs.txt"
  echo "$(cut -d' ' -f1 "$work/runs.txt" | sort -n | sed -n 2p) $(cut -d' ' -f2 "$work/runs.txt" | sort -n | sed -n 2p)"
}
links() {
  mkdir -p "$1"
  i=0
  while [ $i -lt 200 ]; do
    ln -s "$work/large-set" "$1/Large $i.VantorelKV"
    i=$((i + 1))
  done
}

status=0
# A line of the report: the figure of the run against its peer's.
report() {
  verdict=$(awk -v run="$3" -v peer="$4" 'BEGIN { r = run / peer; printf "%.2f %s", r, (r <= 2 ? "holds" : "FAILS") }')
  echo "start with $1: $3 $5, $2 $4 $5: ratio $verdict (goal: at most 2)"
  case $verdict in *FAILS) status=1 ;; esac
}

rm -rf "$work/game/Rounds"
set -- $(run)
plain=$1
plain_memory=$2
mkdir -p "$work/game/Rounds"
i=0
while [ $i -lt 200 ]; do
  truncate -s 63M "$work/game/Rounds/Large $i.VantorelKV"
  i=$((i + 1))
done
set -- $(run)
report "200 sets of 63 MB (sparse)" "plain start" "$1" "$plain" "s processor time"
rm -rf "$work/game/Rounds"
links "$work/game/Rounds"
set -- $(run)
report "200 sets of 63 MB (links)" "plain start" "$1" "$plain" "s processor time"
rm -rf "$work/game/Rounds"
mkdir -p "$work/game/Rounds"
cp "$work/packed-set" "$work/game/Rounds/Packed.VantorelKV"
set -- $(run)
report "a packed set of 42 MB" "plain start" "$1" "$plain" "s processor time"
more=$(awk -v run="$2" -v peer="$plain_memory" 'BEGIN { m = (run - peer) / 1024; printf "%.1f %s", m, (m <= 64 ? "holds" : "FAILS") }')
echo "start with a packed set of 42 MB: $2 KB resident, plain start $plain_memory KB: $more MB more (goal: at most 64)"
case $more in *FAILS) status=1 ;; esac
rm -rf "$work/game/Rounds"

# The installed game: its first start makes the caches in the player's
# folder.
: > "$work/game/Installed.txt"
once > /dev/null
set -- $(run)
installed=$1
installed_memory=$2
links "$player/Rounds"
set -- $(run)
report "200 sets of 63 MB (links) in the installed game's player folder" "plain installed start" "$1" "$installed" \
  "s processor time"
rm -rf "$player/Rounds"
mkdir -p "$player/Data/Sounds" "$player/Data/Resources"
for sound in "Bounce.wav" "Pop Brick.wav" "Thrust.wav" "Score.WAV" "Zz Large 0.wav" "Zz Large 1.wav" \
  "Zz Large 2.wav" "Zz Large 3.wav"; do
  truncate -s 255M "$player/Data/Sounds/$sound"
done
i=0
while [ $i -lt 10 ]; do
  ln -s /proc/self/pagemap "$player/Data/Sounds/Zz Endless $i.wav"
  ln -s /proc/self/pagemap "$player/Data/Resources/Zz Endless $i.Vantorel"
  i=$((i + 1))
done
set -- $(run)
report "8 sounds of 255 MB and 20 links to /proc in the installed game's player folder" "plain installed start" \
  "$1" "$installed" "s processor time"
report "8 sounds of 255 MB and 20 links to /proc in the installed game's player folder" "plain installed start" \
  "$2" "$installed_memory" "KB resident"
exit $status
