#!/bin/sh
# The game's start as a player sees it, on a virtual X display (Xvfb,
# 1024x768) over a copy of the assembled data set, with SDL's disk audio
# driver writing what the game plays to a file:
#   - the loading slides (a picture on black: the company logo, the splash)
#     come first, with the loading indicator over them (its ring of eight
#     dots round (400, 540) of the 800x600 picture, a bright cyan head with
#     a tail; the indicator alone also counts as a slide seen, as the
#     company logo may be up too briefly to be caught), then the main menu: its round's background over the whole
#     screen and the version line at the bottom right, light text where the
#     same band further left has none;
#   - the menu has sound: the audio file holds samples that are not silence;
#   - F10 twice writes "Caskwel Screen Shot 00.TGA" and "01", each a 32-bit
#     800x600 picture; a close request then ends the game with code 0;
#   - "/exit" ends the game with code 0 once loading is done;
#   - without "UI Layout" the game shows the catalog's not-found report and
#     ends with code 255 (on the null back-end, see below).
# The copy ships "Credits.txt" in an archive ("Data.ZIP") and has no caches
# yet, as a first start of a game installed from archives: loading then
# reads every picture, sound and font of the data set (and writes its
# caches), long enough for the loading indicator to be seen on any machine.
# Usage: start_under_xvfb.sh <game executable> <xwd_probe executable>
set -eu
. "$(dirname "$0")/../virtual_display.sh"
vd_setup xdotool xwd xprop openbox python3
export PROBE="$2"
unset TESSALINE_TEST_PATTERN

game=$(vd_copy_game "$1")
vd_need_data "$1" "$(dirname "$game")/Data/Resources/UI Layout.Object.txt"
data=$(dirname "$game")/Data
rm -rf "$data/Cache"
(cd "$data" && python3 -c "import zipfile; z = zipfile.ZipFile('../Data.ZIP', 'w'); z.write('Credits.txt'); z.close()")

vd_run 1024x768 start_under_xvfb '
  . "$VD_LIB"
  . "$VD_WALK"
  folder=$(dirname "$1")
  audio=$XDG_RUNTIME_DIR/audio.raw

  # The main menu (menu_up): its version line lit at the bottom right where
  # the same band further left is not.
  centre="412,334 512,300 612,334 512,384 412,434 512,468 612,434"
  # The loading indicator'"'"'s eight dots, 13 pixels round (400, 540) of the
  # picture, which full screen scales by 1.28 here.
  dots=""
  for d in 13,0 9,9 0,13 -9,9 -13,0 -9,-9 0,-13 9,-9; do
    dots="$dots $(((400 + ${d%,*}) * 128 / 100)),$(((540 + ${d#*,}) * 128 / 100))"
  done
  # Which dots glow cyan (green and blue high, red well under green; the
  # slides'"'"' greys and the ship'"'"'s flames are not), as a string of 0 and 1,
  # from the colours of the eight dots on the standard input.
  lit_dots() {
    awk "
      function h(t) { return index(\"0123456789ABCDEF\", toupper(substr(t, 1, 1))) * 16 \\
                      + index(\"0123456789ABCDEF\", toupper(substr(t, 2, 1))) - 17 }
      {
        if (length(\$1) != 6 || \$1 !~ /^[0-9A-Fa-f]+\$/) { printf \"0\"; next }
        r = h(substr(\$1, 1, 2)); g = h(substr(\$1, 3, 2)); b = h(substr(\$1, 5, 2))
        printf ((g >= 144 && b >= 160 && r + 48 <= g) ? \"1\" : \"0\")
      }"
  }
  spinner=""
  turned=0
  corners="4,4 1019,4 4,763 1019,763"

  # ---- The start: slides, then the menu with its version line and sound ----
  # One probe per dump while the slides show (the corners, the centre and
  # the indicator'"'"'s dots): the company logo may be up for a moment only.
  vd_start_wm
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio vd_start_game "$1"
  vd_wait_window
  slide=0
  tries=0
  while :; do
    dump
    seen=$("$PROBE" "$dump" $corners $centre $dots | tail -n +2)
    dark=$(echo "$seen" | sed -n 1,4p | grep -c "^black$" || true)
    lit=$(echo "$seen" | sed -n 5,11p | grep -vc "^black$" || true)
    if [ "$dark" -eq 4 ] && [ "$lit" -gt 0 ]; then
      slide=1
    elif [ "$dark" -lt 4 ] && menu_up; then
      break
    fi
    # The indicator: two or more dots lit; another set of lit dots later
    # means it turns. It draws over the loading slides only.
    ring=$(echo "$seen" | sed -n 12,19p | lit_dots)
    if [ "$(printf %s "$ring" | tr -d 0 | wc -c)" -ge 2 ]; then
      [ -n "$spinner" ] && [ "$ring" != "$spinner" ] && turned=1
      spinner=$ring
      slide=1
    fi
    tries=$((tries + 1))
    [ $tries -gt 400 ] && fail "no main menu with its version line within 100 s (slide seen: $slide)"
    sleep 0.25
  done
  [ $slide -eq 1 ] || fail "the main menu came without a loading slide before it"
  [ -n "$spinner" ] || fail "no loading indicator before the main menu"
  if [ $turned -eq 1 ]; then spun="turning"; else spun="seen once"; fi
  echo "a loading slide and the loading indicator ($spun), then the main menu with its version line"

  # The menu song reaches the audio device.
  tries=0
  until [ -s "$audio" ] && [ "$(head -c 4000000 "$audio" | tr -d "\000" | head -c 1 | wc -c)" -eq 1 ]; do
    tries=$((tries + 1))
    [ $tries -gt 60 ] && fail "the menu played nothing but silence"
    sleep 0.25
  done
  echo "the menu has sound"

  # F10: numbered pictures of the screen.
  for n in 00 01; do
    f10_to "$folder/Caskwel Screen Shot $n.TGA"
  done
  echo "F10 twice wrote screenshots 00 and 01"
  vd_close_game

  # ---- /exit ----
  "$1" /exit > "$log" 2>&1 &
  pid=$!
  # The loading again (its caches written by the start before): waited
  # for while the game moves, as long as a machine four times over its
  # cores may take.
  vd_wait_end_moving 600 3000 "/exit: the game did not end"
  echo "/exit: the game ended $(vd_seconds $waited) s after its start"
  [ $code -eq 0 ] || fail "/exit: the game ended with code $code"
  echo "/exit ended the game with code 0 after loading"

  # ---- No "UI Layout" ----
  # The report'"'"'s message box cannot be answered on this display (SDL shows
  # it from a child process that maps no window here), so this run uses the
  # null back-end, whose boxes go to the log. A fatal exit leaves its
  # objects to the system: no leak check.
  rm "$folder/Data/Resources/UI Layout.Object.txt"
  code=0
  PLATFORM_BACKEND=null ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 timeout 120 "$1" > "$log" 2>&1 || code=$?
  [ $code -eq 255 ] || fail "no UI Layout: the game ended with code $code"
  grep -q "Fatal Not Found Error.*\"UI Layout\"" "$log" || fail "no UI Layout: no not-found report naming it"
  [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
  echo "without UI Layout the game showed the not-found report and ended with code 255"
' "$game"
