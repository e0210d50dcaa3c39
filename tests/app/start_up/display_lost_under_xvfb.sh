#!/bin/sh
# The display goes away under the running game: its X server ends while the
# main menu plays its music. The game ends (the window system's handler
# ends the process from inside the event pump) with no sanitizer report:
# the music stream's refill thread and the audio thread are stopped before
# the exit handlers and static destructors take the program apart.
# Usage: display_lost_under_xvfb.sh <path of the game executable>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool Xvfb
log=$XDG_RUNTIME_DIR/game.log
game=$(vd_copy_game "$1")

# An X server of our own, so that the test can end it.
server=""
for attempt in 1 2 3 4 5; do
  display=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 800))
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp > "$XDG_RUNTIME_DIR/xvfb.log" 2>&1 &
  server=$!
  export DISPLAY=":$display"
  tries=0
  while kill -0 "$server" 2> /dev/null && ! xdotool getdisplaygeometry > /dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && break
    sleep 0.1
  done
  xdotool getdisplaygeometry > /dev/null 2>&1 && break
  kill "$server" 2> /dev/null || true
  server=""
done
[ -n "$server" ] || { cat "$XDG_RUNTIME_DIR/xvfb.log"; echo "no X server could start"; exit 1; }

vd_start_game "$game"
vd_wait_window
# The main menu's music has started streaming by now.
sleep 3
kill "$server"
wait "$server" 2> /dev/null || true
vd_wait_end 300 "the game did not end within 30 s of losing its display"
cat "$log"
if grep -E "runtime error|AddressSanitizer|ThreadSanitizer|UndefinedBehaviorSanitizer" "$log" > /dev/null; then
  echo "the game reported undefined behaviour or a memory error when its display went away (code $code)"
  exit 1
fi
echo "the game ended with code $code and no sanitizer report after losing its display"
