#!/bin/sh
# The Debian package of the game, made by cpack from this build tree's game
# folder and unpacked into a scratch root (dpkg -x):
#   - every file the package lists is in the root, the command
#     usr/games/caskwel-tessaline leads to the game folder, and the package
#     names the libraries it needs;
#   - started as an ordinary user with /exit (null back-end: no display is
#     needed to load everything), the installed game ends with code 0,
#     prints no "Building" line, writes no cache into the user's data folder
#     and leaves its game folder as it was; run as root, it leaves that folder
#     as it was too;
#   - lintian reports no error.
# As root the game runs as the user "nobody" (setpriv); as another user it
# runs as that user over a root whose files lost their write bits. Skipped
# (exit code 77) only when root has no "nobody" and no setpriv.
# Usage: debian_package.sh <build tree>
set -eu
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb lintian; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (tools/bootstrap.sh installs it)"; exit 1; }
done
run_as=""
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv > /dev/null && id nobody > /dev/null 2>&1; then
    run_as="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups"
  else
    echo "SKIP: running as root with no user 'nobody' or no setpriv: the game cannot run as an ordinary user"
    exit 77
  fi
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/caskwel-package.XXXXXX")
trap 'chmod -R u+w "$work" 2> /dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAILED: $*"; exit 1; }

# 1. The package, from nothing but the build tree.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack could not make the package"; }
set -- "$work/out"/caskwel-tessaline_*.deb
[ -f "$1" ] || { cat "$work/cpack.log"; fail "cpack made no caskwel-tessaline_*.deb"; }
deb=$1
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for library in libsdl2 libvorbisfile libjpeg libfreetype zlib1g libc6; do
  echo "$depends" | grep -q "$library" || fail "the package does not depend on $library"
done

# 2. Unpacked into a scratch root: every listed file is there.
root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||; s|/$||' | grep -v '^$' > "$work/listed.txt"
missing=0
while IFS= read -r path; do
  [ -e "$root/$path" ] || [ -L "$root/$path" ] || { echo "listed, not unpacked: $path"; missing=1; }
done < "$work/listed.txt"
[ "$missing" -eq 0 ] || fail "files the package lists are missing"
for path in usr/games/caskwel-tessaline usr/lib/caskwel-tessaline/tessaline usr/lib/caskwel-tessaline/readme.htm \
  usr/share/applications/caskwel-tessaline.desktop usr/share/icons/hicolor/64x64/apps/caskwel-tessaline.png \
  usr/share/metainfo/caskwel-tessaline.metainfo.xml usr/share/man/man6/caskwel-tessaline.6.gz \
  usr/share/doc/caskwel-tessaline/copyright usr/share/doc/caskwel-tessaline/changelog.gz; do
  [ -e "$root/$path" ] || fail "the package holds no $path"
done
grep -q "^License: bitstream-vera" "$root/usr/share/doc/caskwel-tessaline/copyright" ||
  fail "the copyright file does not give the DejaVu faces' licence"
ls "$root/usr/lib/caskwel-tessaline/Data/Cache/Resources" | grep -q '\.made-from$' ||
  fail "the package ships no picture caches with their records"
[ "$(readlink -f "$root/usr/games/caskwel-tessaline")" = "$(readlink -f "$root/usr/lib/caskwel-tessaline/tessaline")" ] ||
  fail "the command does not lead to the game folder's program"
# Files a copy may give any time: the caches must not depend on them.
find "$root/usr/lib/caskwel-tessaline/Data" -type f -exec touch {} +

# 3. The installed game, started once as an ordinary user.
home=$work/home
mkdir -p "$home"
if [ -n "$run_as" ]; then
  chown -R nobody "$home"
else
  chmod -R a-w "$root"
fi
(cd "$root" && find . -type f -exec md5sum {} + | sort) > "$work/before.txt"
rc=0
$run_as env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home" \
  PLATFORM_BACKEND=null "$root/usr/games/caskwel-tessaline" /exit > "$work/game.log" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || { cat "$work/game.log"; fail "the installed game ended with $rc"; }
if grep -q "Building" "$work/game.log"; then
  grep -c "Building" "$work/game.log"
  grep "Building" "$work/game.log" | head -5
  fail "the installed game built caches at its first start"
fi
grep -q "cannot be written: the game keeps what it writes in $home/data/Caskwel Tessaline" "$work/game.log" ||
  { cat "$work/game.log"; fail "the game did not run from its read-only installed folder"; }
written=$(cd "$home" && find . -type f -path '*Cache*' | head -5)
[ -z "$written" ] || fail "the installed game wrote caches: $written"
(cd "$root" && find . -type f -exec md5sum {} + | sort) > "$work/after.txt"
diff "$work/before.txt" "$work/after.txt" || fail "the installed game folder changed"
echo "the installed game started as $(${run_as:-env} id -un) and wrote only:"
(cd "$home" && find . -type f | sort)

# 3b. As root the installed folder can be written, and still is not: the
# game sees the mark of an installed folder and keeps what it writes in
# root's own data folder.
if [ "$(id -u)" -eq 0 ]; then
  roothome=$work/roothome
  mkdir -p "$roothome"
  rc=0
  env HOME="$roothome" XDG_CONFIG_HOME="$roothome/config" XDG_DATA_HOME="$roothome/data" XDG_RUNTIME_DIR="$roothome" \
    PLATFORM_BACKEND=null "$root/usr/games/caskwel-tessaline" /exit > "$work/root.log" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/root.log"; fail "the installed game run as root ended with $rc"; }
  grep -q "cannot be written: the game keeps what it writes in $roothome/data/Caskwel Tessaline" "$work/root.log" ||
    { cat "$work/root.log"; fail "the installed game run as root did not keep its files in root's data folder"; }
  (cd "$root" && find . -type f -exec md5sum {} + | sort) > "$work/after-root.txt"
  diff "$work/before.txt" "$work/after-root.txt" || fail "the installed game run as root changed its folder"
  echo "run as root, the installed game wrote only:"
  (cd "$roothome" && find . -type f | sort)
fi

# 4. lintian: no error.
lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q "^E:" "$work/lintian.log"; then fail "lintian reports errors"; fi
grep -q "^[EW]: \|^[IPN]: \|^$" "$work/lintian.log" || [ ! -s "$work/lintian.log" ] ||
  fail "lintian did not run: $(head -3 "$work/lintian.log")"
echo "the package installs, starts and passes lintian"
