#!/bin/sh
# Two running copies of the program share the desktop clipboard on one
# virtual X display (SDL back-end): an object copied in one pastes equal in
# the other, a selection of bricks among them; a wrapped text arrives as plain text, an object only without
# accept text refused; object text that does not read pastes as nothing;
# and what a program copied is gone once it ends.
# Usage: clipboard_under_xvfb.sh <path of clipboard_peer>
set -eu
. "$(dirname "$0")/../app/virtual_display.sh"
vd_setup

vd_run 640x480 clipboard_under_xvfb '
  . "$VD_LIB"
  peer=$1
  dir=$XDG_RUNTIME_DIR
  copier=""

  stop_copier() {
    touch "$dir/stop"
    [ -n "$copier" ] && wait "$copier" || true
    copier=""
    rm -f "$dir/stop" "$dir/ready"
  }
  fail() {
    echo "$1"
    cat "$dir/copier.log" 2>/dev/null || true
    stop_copier
    exit 1
  }
  # Starts the copying program and waits until it says the clipboard is its
  # (a sanitizer build on a loaded machine takes tens of seconds to start:
  # up to 120 s, on the clock).
  start_copier() {
    "$peer" "$@" "$dir/ready" "$dir/stop" > "$dir/copier.log" 2>&1 &
    copier=$!
    vd_limit 1200
    until [ -f "$dir/ready" ]; do
      kill -0 "$copier" 2>/dev/null || fail "the copying program ended early"
      vd_over && fail "the copying program did not copy within $(vd_seconds $waited) s$vd_cut"
      sleep 0.1
    done
  }

  start_copier copy-object "$dir/expected.txt"
  "$peer" paste-object "$dir/expected.txt" || fail "object"
  stop_copier
  "$peer" paste-nothing || fail "the clipboard outlived the program that copied"

  start_copier copy-bricks "$dir/bricks.txt"
  "$peer" paste-bricks "$dir/bricks.txt" || fail "bricks"
  stop_copier

  start_copier copy-text "Plain words, Caskwel"
  "$peer" paste-text "Plain words, Caskwel" || fail "text"
  stop_copier

  # (the unit tests go through every kind of bad text; two cross here)
  for text in "CNoSuchClass
{
}" "CEditTestThing
{
	{
}"; do
    printf "%s\n" "$text" > "$dir/bad.txt"
    start_copier copy-object-text "$dir/bad.txt"
    "$peer" paste-nothing || fail "object text that does not read"
    stop_copier
  done
  echo "the clipboard carried objects and texts between two programs"
' "$1"
