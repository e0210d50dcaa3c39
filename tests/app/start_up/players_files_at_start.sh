#!/bin/sh
# The start of a copy of the game (null back-end, "/exit" after the start's
# loading) over player's files it must not read whole, and without a thread
# to be had:
#   1. a settings file of 2 MB (over its 1 MB limit): the start's first
#      settings save moves it aside as "<name> damaged 00", byte for byte;
#      one box says it is too large and where it is kept, none says a save
#      failed, and the settings are saved at the name;
#   2. a packed "Stats.dat" of a few hundred KB that unpacks to 250 MB
#      (over the 64 MB limit): refused with that size named, before it is
#      unpacked, and kept aside byte for byte;
#   3. two hundred round sets of 63 MB (sparse files) in "Rounds/", beside
#      a set whose name holds a snowman: the large sets are named as not
#      read yet, the snowman's set not at all (it reads);
#   4. the system refusing every new thread (a process limit of one, as an
#      ordinary user): a clear line on the error output and code 1, no
#      abort.
# Usage: players_files_at_start.sh <game executable> <data folder>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game"
cp -a "$(cd "$2" && pwd)" "$work/game/Data"
cp "$1" "$work/game/tessaline"
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" PLATFORM_BACKEND=null
fail() { echo "FAILED: $*"; cat "$work/game.log" 2> /dev/null | tail -40; exit 1; }
start() { (cd "$work/game" && ./tessaline /exit > "$work/game.log" 2>&1); }

# A first start writes the settings and the statistics.
start || fail "a plain start ended with code $?"
settings=$(ls "$work/game"/*.CFG 2> /dev/null | head -n 1)
[ -n "$settings" ] || fail "no settings file after a plain start"

# ---- 1. A settings file too large to read ----
python3 - "$settings" << 'EOF'
import sys
with open(sys.argv[1], "ab") as f:
    f.write(b"; padding\r\n" * (2 * 1024 * 1024 // 11 + 1))
EOF
cp "$settings" "$work/settings-before"
start || fail "the start over a large settings file ended with code $?"
boxes=$(grep -c "^Settings: " "$work/game.log" || true)
[ "$boxes" -eq 1 ] || fail "$boxes settings boxes, not 1"
grep -q "^Settings: The settings file \".*\" could not be read: it is 2 MB, more than the 1 MB such a file may be\. It is kept as \".* damaged 00\", and the settings are saved to \".*\"\.$" "$work/game.log" ||
  fail "the box does not say the settings file is too large and where it is kept"
! grep -q "could not be saved\|not saved" "$work/game.log" || fail "a failed save was said for a file that was moved aside"
cmp -s "$settings damaged 00" "$work/settings-before" || fail "the large settings file was not kept aside byte for byte"
[ "$(wc -c < "$settings")" -lt 1048576 ] || fail "the settings were not saved at the name"
rm -f "$settings" "$settings damaged 00"
echo "1. the settings file of 2 MB was said to be too large, once, kept aside, and the settings saved"

# ---- 2. A packed "Stats.dat" that unpacks past its limit ----
python3 - "$work/game/Stats.dat" << 'EOF'
import struct, sys, zlib
data = b"CStats\r\n{\r\n" + b"\t; " * (250 * 1024 * 1024 // 3) + b"}\r\n"
packed = zlib.compress(data, 6)
open(sys.argv[1], "wb").write(bytes([1]) + struct.pack("<ii", len(packed), len(data)) + packed)
EOF
cp "$work/game/Stats.dat" "$work/stats-before"
start || fail "the start over a packed Stats.dat ended with code $?"
grep -q "^Stats.dat: the statistics are not read: it unpacks to 250 MB, more than the 64 MB such a file may be" \
  "$work/game.log" || fail "the packed statistics were not refused with their unpacked size"
cmp -s "$work/game/Stats.dat damaged 00" "$work/stats-before" || fail "the packed Stats.dat was not kept aside"
rm -f "$work/game/Stats.dat" "$work/game/Stats.dat damaged 00" "$work/stats-before"
echo "2. the packed Stats.dat was refused with its unpacked size and kept aside"

# ---- 3. Two hundred large round sets and a name the text cannot hold ----
mkdir -p "$work/game/Rounds"
i=0
while [ $i -lt 200 ]; do
  truncate -s 63M "$work/game/Rounds/Large $i.VantorelKV"
  i=$((i + 1))
done
printf 'CRoundSetUserMade\r\n{\r\n\tDisplay Name=Snow\r\n}\r\n' > "$work/game/Rounds/Snow ☃ Man.VantorelKV"
start || fail "the start over two hundred large sets ended with code $?"
unread=$(grep -c "^\./Rounds/Large [0-9]*\.VantorelKV: not read yet: it is 63 MB" "$work/game.log" || true)
[ "$unread" -eq 200 ] || fail "$unread of the 200 large sets named as not read yet"
! grep -q "Snow" "$work/game.log" || fail "the snowman's set was named"
rm -rf "$work/game/Rounds"
echo "3. two hundred large sets were listed unread; the snowman's set read"

# ---- 4. No thread to be had ----
# A process limit binds an ordinary user only: root runs the game as nobody.
as_user=""
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$work"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
code=0
(cd "$work/game" && ASAN_OPTIONS=detect_leaks=0 $as_user prlimit --nproc=1 ./tessaline /exit > "$work/game.log" 2>&1) ||
  code=$?
[ "$code" -eq 1 ] || fail "without threads the game ended with code $code, not 1"
grep -q "^tessaline: the game cannot start: the system gives it no thread (Resource temporarily unavailable)$" \
  "$work/game.log" || fail "without threads no clear line on the error output"
! grep -qi "terminate\|abort\|AddressSanitizer" "$work/game.log" || fail "the game aborted without threads"
echo "4. without threads the game said so and ended with code 1"
