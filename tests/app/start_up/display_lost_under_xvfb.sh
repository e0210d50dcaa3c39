#!/bin/sh
# The display goes away under the running game: its X server ends while the
# main menu plays its music (seen in SDL's disk audio file). The game ends (the window system's handler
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
vd_own_display 1024x768

# SDL's disk audio: what the game plays lands in a file, so the test sees
# when the main menu's music reaches the audio device.
audio=$XDG_RUNTIME_DIR/audio.raw
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio vd_start_game "$game"
vd_wait_window
# The display goes once the music streams (the audio file holds samples that
# are not silence), however long a loaded machine takes to get there.
vd_limit 1200
until [ -s "$audio" ] && [ "$(head -c 4000000 "$audio" | tr -d "\000" | head -c 1 | wc -c)" -eq 1 ]; do
  vd_over && fail "the game played nothing but silence $(vd_seconds $waited) s after its window came"
  sleep 0.25
done
vd_over || true
echo "the music reached the audio device $(vd_seconds $waited) s after the window"
vd_stop_display
vd_wait_end 300 "the game did not end within 30 s of losing its display"
cat "$log"
if grep -E "runtime error|AddressSanitizer|ThreadSanitizer|UndefinedBehaviorSanitizer" "$log" > /dev/null; then
  echo "the game reported undefined behaviour or a memory error when its display went away (code $code)"
  exit 1
fi
echo "the game ended with code $code and no sanitizer report after losing its display"
