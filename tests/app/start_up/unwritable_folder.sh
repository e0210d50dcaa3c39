#!/bin/sh
# Starts a copy of the game with no place to write: its folder is an
# installed one (it holds "Installed.txt"), which the game never writes,
# even as root, and the user's data folder cannot be written (XDG_DATA_HOME
# lies below a regular file). With the null back-end the game must show its
# "Error" box and end with a failure code, never with 0, and leave the
# folder as it found it.
# Usage: unwritable_folder.sh <path of the game executable>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/"
echo "installed" > "$work/Installed.txt"
echo "a file, not a folder" > "$work/file"
before=$(ls -A "$work")
code=0
XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/file/data XDG_CONFIG_HOME=$work/config PLATFORM_BACKEND=null "$work/$(basename "$1")" >"$work/out.txt" 2>&1 || code=$?
cat "$work/out.txt"
if [ "$code" -ne 1 ]; then
  echo "the game ended with code $code in an unwritable folder, not 1"
  exit 1
fi
if ! grep -q "Error: Executable path is not writable." "$work/out.txt"; then
  echo "the game did not show its box about the unwritable folder"
  exit 1
fi
after=$(ls -A "$work" | grep -v -x out.txt)
if [ "$after" != "$before" ] || [ "$(cat "$work/Installed.txt")" != "installed" ]; then
  echo "$after"
  echo "the game changed the folder it could not write"
  exit 1
fi
echo "the game refused the unwritable folder with code 1"
