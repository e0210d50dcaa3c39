#!/bin/sh
# A fatal report with a long text on a small virtual X display (Xvfb,
# 800x600): a damaged archive below Data/Resources with a 200-letter name
# stops the game at start with "FATAL ERROR IN ZIP". The box must lie wholly
# on the screen (its window's place and size, and a screenshot whose points
# at the box's four corners are not the black desktop), the whole text must
# be on stderr once, and closing the box ends the game with 255.
# Usage: fatal_box_under_xvfb.sh <game executable> <xwd_probe executable> <data folder>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop xwininfo openbox
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game_folder=$XDG_RUNTIME_DIR/game
mkdir -p "$game_folder"
cp -r "$(cd "$3" && pwd)" "$game_folder/Data"
cp "$1" "$game_folder/tessaline"
long=$(printf 'A Very Long Archive Name Made By Someone Who Likes Words %.0s' 1 2 3)
long=$(printf '%.200s' "$long")
printf 'not a zip archive' > "$game_folder/Data/Resources/$long.zip"
export LONG_NAME="$long"
cd "$game_folder"

vd_run 800x600 fatal_box_under_xvfb '
  . "$VD_LIB"
  vd_start_wm
  vd_start_game "$1"
  # A sanitizer build on a loaded machine loads for many seconds first.
  vd_limit 1800
  box=""
  while [ -z "$box" ]; do
    kill -0 $pid 2> /dev/null || fail "the game ended without showing its box"
    # (The box names itself in UTF-8 only, which xdotool does not match.)
    box=$(xwininfo -root -tree 2> /dev/null | awk "/FATAL ERROR IN ZIP/ {print \$1; exit}")
    [ -n "$box" ] && break
    vd_over && fail "no box within $(vd_seconds $waited) s of the start$vd_cut"
    sleep 0.1
  done
  vd_over || true
  echo "the box appeared $(vd_seconds $waited) s after the start"
  # The window manager places the box and the game paints it a while after
  # it appears (on a loaded machine, seconds): its place, its size and the
  # points at its corners are read again until the box is whole on the
  # screen, or the limit names what was last seen.
  vd_limit 600
  while :; do
    info=$(xwininfo -id "$box" 2> /dev/null) || fail "the box went away before it was whole on the screen"
    x=$(echo "$info" | awk "/Absolute upper-left X/ {print \$4}")
    y=$(echo "$info" | awk "/Absolute upper-left Y/ {print \$4}")
    w=$(echo "$info" | awk "/Width:/ {print \$2}")
    h=$(echo "$info" | awk "/Height:/ {print \$2}")
    seen="the box is ${w}x$h at $x,$y"
    if [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 800 ] && [ $((y + h)) -le 600 ]; then
      xwd -silent -root > "$XDG_RUNTIME_DIR/box.xwd" || fail "xwd could not read the display"
      corners=$("$PROBE" "$XDG_RUNTIME_DIR/box.xwd" $((x + 2)),$((y + 2)) $((x + w - 3)),$((y + 2)) \
                $((x + 2)),$((y + h - 3)) $((x + w - 3)),$((y + h - 3)) | tail -n +2)
      echo "$corners" | grep -qx black || break
      seen="$seen, and a corner of it shows the black desktop: $(echo $corners)"
    else
      seen="$seen, off the 800x600 screen"
    fi
    vd_over && fail "the box was not whole on the screen within $(vd_seconds $waited) s: $seen$vd_cut"
    sleep 0.25
  done
  vd_over || true
  echo "$seen, whole on the screen after $(vd_seconds $waited) s"
  xdotool mousemove $((x + w / 2)) $((y + h - 30)) click 1 key Return
  vd_wait_end 300 "the game did not end within 30 s of the box closing"
  [ $code -eq 255 ] || fail "the game ended with $code, not 255"
  [ "$(grep -c "There is something wrong with Resources/$LONG_NAME.zip.  It may be an empty or damaged archive." "$log")" -eq 1 ] ||
    fail "the whole text is not on stderr once"
  cat "$log"
  echo "the long report fits the screen and is on stderr"
' "$game_folder/tessaline"
