# Reading and driving the game's screen on the virtual display: shared by
# the walks that run under vd_run (sourced inside the display script, after
# "$VD_LIB", as ". "$VD_WALK""; vd_setup exports both). A walk waits on the
# screen, never on a fixed sleep for the game: it dumps the display (xwd),
# reads points of the dump (xwd_probe, "$PROBE") or of the game's F10
# pictures (tga_probe, "$TGA_PROBE"), and polls with a bound. Each walk keeps
# its own windows and colours; what is here is what every walk does alike.
#
# The walk may set, before or after sourcing:
#   dump                    the dump file (default $XDG_RUNTIME_DIR/now.xwd;
#                           fail keeps it as failed.xwd when $OUTPUT is set).
#   ox                      where the 800x600 picture stands right of the
#                           display's left edge (default 0): points adds it.
#   scale                   how large the picture shows, in hundredths
#                           (default 100; 128 for the full-screen picture
#                           on a 1024x768 display): points and click take
#                           a picture point X,Y to the middle of the
#                           display pixels that show it.
#   folder                  the game's folder, where F10 writes its pictures.
#   shots                   the list f10 keeps its pictures in, LABEL=FILE
#                           a line (for imgtool's contact sheet).
# and may define again, after sourcing:
#   said TEXT               how a wait that came true is told (default: the
#                           text on a line).
#   lost TEXT               how a wait that ran out fails (default: fail);
#                           a walk prefixes its step or keeps a picture.
#   points, click           where a picture point lies on the display, for
#                           a picture scaled into a window (the readers,
#                           the waits and press then go through them); a
#                           click held longer or with another button.
#   whole_shot              how f10 finds its picture, for a walk that
#                           reads the pictures only after the game ended.
#
# Reading the screen (picture coordinates, the last dump):
#   points X1 X2 Y1 Y2 [STEP]
#                           every STEP-th pixel of the box (2 unless given),
#                           as display points X,Y, one a line.
#   dump [FILE]             fails when the game has ended, else dumps the
#                           display into FILE ($dump unless given).
#   colours X1 X2 Y1 Y2 [STEP]
#                           the colours of the box's points, one a line.
#   light X1 X2 Y1 Y2 [STEP]
#                           how many are light grey or white.
#   gold X1 X2 Y1 Y2        how many have the window titles' colour (about
#                           FFD683, brighter with the brightness raised).
#   title X1 X2 Y1 Y2       a window title shows in the box (8 gold points).
#   is_menu                 the main menu's buttons are up.
#   is_game                 the scoreboard's labels are up, the menu not.
#   changed X1 X2 Y1 Y2 FILE
#                           the box differs from the colours FILE holds (3
#                           points or more).
#
# Waiting on the screen and acting:
#   await WHAT TEST ARG...  dumps until TEST ARG... holds; gives up when
#                           both 90 s and 240 dumps have passed.
#   pointer_to X Y          the pointer to the picture point X,Y.
#   click X Y               a left click at the picture point X,Y, as short
#                           as xdotool makes it (the press and the release
#                           usually reach the game within one frame).
#   click_held X Y          a left click at the display point X,Y held for a
#                           few frames.
#   press X Y WHAT TEST ARG...
#                           clicks at X,Y until TEST holds; the click is
#                           repeated after 20 dumps a quarter second apart
#                           (a click that lands while a window fades in is
#                           lost); gives up when both 12 clicks and 120 s
#                           have passed.
#   key KEY WHAT TEST ARG...
#                           the same with a key, at most 6 presses.
#   key_once KEY WHAT TEST ARG...
#                           KEY pressed once, then await: for a key that
#                           toggles (a second press on a slow frame would
#                           undo the first).
#   f10 LABEL               F10 (pressed again, 4 times at most, when no
#                           picture comes within 3 s: a tutorial page takes
#                           any key); the new picture is then $file and is
#                           kept under LABEL in $shots.
#   f10_to FILE             F10, then FILE must come within 20 s, an 800x600
#                           32-bit picture (fails naming it, and listing
#                           its folder when it did not come).
#   taken                   how many F10 pictures the game folder holds.
#   whole_shot              $file: the newest F10 picture, once its size
#                           holds (the game writes it at once).
#
# The main menu on a 1024x768 display (the picture scaled by 1.28):
#   band X1 X2              points of the bottom rows between X1 and X2.
#   lit_points POINTS       how many of the points are light (every channel
#                           0x90 or more) in the last dump.
#   menu_up                 the main menu shows in the last dump: its version
#                           line lit at the bottom right where the same band
#                           further left is not.
#   await_menu              dumps until menu_up; gives up when both 400
#                           dumps and 180 s have passed (a first start of a
#                           sanitizer build on a loaded machine loads for
#                           minutes).
#   escape_to_menu          Escape every 2 s until menu_up, 60 dumps at most.
#   exit_by_menu WHICH      "Exit" of the main menu (clicked again when the
#                           game has not ended within 30 s, 3 clicks at
#                           most): the game ($pid) must end with code 0 and
#                           its log ($log) hold no sanitizer or fatal report;
#                           a failure names the walk's $step and WHICH.
#
# F10 pictures read whole (the editor walks):
#   f10_picture             F10, then $picture is the next numbered picture
#                           once tga_probe reads it whole; false when none
#                           came within 3 s (a window in front may take it).
#   count RECT RRGGBB [TOLERANCE]
#                           pixels of the colour (each channel within 24
#                           unless given) in the rectangle of $picture.
#
# A grid over the 1024x768 display:
#   shot NAME               dumps the display and keeps the colours of a
#                           grid of every 16th point as NAME.txt.
#   differ A B              how many grid points differ between two shots.
#   lit NAME                how many grid points of a shot are not black.

dump=${dump:-$XDG_RUNTIME_DIR/now.xwd}
ox=${ox:-0}
scale=${scale:-100}

said() { echo "$1"; }
lost() { fail "$1"; }

# ---- Reading the screen ----
points() {
  sw_step=${5:-2}
  sw_y=$3
  while [ $sw_y -le $4 ]; do
    sw_x=$1
    while [ $sw_x -le $2 ]; do
      printf "%s,%s\n" $(((sw_x * scale + scale / 2) / 100 + ox)) $(((sw_y * scale + scale / 2) / 100))
      sw_x=$((sw_x + sw_step))
    done
    sw_y=$((sw_y + sw_step))
  done
}
dump() {
  kill -0 $pid 2> /dev/null || fail "the game ended by itself"
  xwd -silent -root > "${1:-$dump}" || fail "xwd could not read the display"
}
colours() {
  "$PROBE" "$dump" $(points "$@") | tail -n +2
}
light() {
  colours "$@" | grep -cE "^(white|[B-F].[B-F].[B-F].)$" || true
}
gold() {
  colours "$@" | grep -cE "^[D-F][0-9A-F][A-F][0-9A-F][5-9A-C][0-9A-F]$" || true
}
title() { [ "$(gold "$@")" -ge 8 ]; }
is_menu() { [ "$(light 684 756 197 207)" -ge 10 ] && [ "$(light 706 734 309 319)" -ge 4 ]; }
is_game() { [ "$(light 752 792 170 290)" -ge 25 ] && ! is_menu; }
changed() {
  colours $1 $2 $3 $4 > "$XDG_RUNTIME_DIR/box.txt"
  [ "$(paste -d " " "$5" "$XDG_RUNTIME_DIR/box.txt" | awk "\$1 != \$2" | wc -l)" -ge 3 ]
}

# ---- Waiting and acting ----
await() {
  sw_what=$1
  shift
  sw_deadline=$(($(date +%s) + 90))
  sw_tries=0
  while :; do
    dump
    "$@" && break
    sw_tries=$((sw_tries + 1))
    [ "$(date +%s)" -gt $sw_deadline ] && [ $sw_tries -gt 240 ] && lost "no $sw_what within 90 s"
    sleep 0.25
  done
  said "$sw_what"
}
pointer_to() {
  xdotool mousemove $((($1 * scale + scale / 2) / 100 + ox)) $((($2 * scale + scale / 2) / 100))
}
click() {
  pointer_to $1 $2
  sleep 0.1
  xdotool click 1
}
click_held() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.15
  xdotool mouseup 1
}
# sw_answered WHAT TEST ARG...: up to 20 dumps a quarter second apart;
# true, and WHAT said, once TEST holds.
sw_answered() {
  sw_what=$1
  shift
  sw_tries=0
  while [ $sw_tries -lt 20 ]; do
    sleep 0.25
    dump
    "$@" && { said "$sw_what"; return 0; }
    sw_tries=$((sw_tries + 1))
  done
  return 1
}
press() {
  sw_px=$1 sw_py=$2 sw_what=$3
  shift 3
  sw_deadline=$(($(date +%s) + 120))
  sw_presses=0
  while :; do
    click $sw_px $sw_py
    sw_answered "$sw_what" "$@" && return 0
    sw_presses=$((sw_presses + 1))
    [ $sw_presses -ge 12 ] && [ "$(date +%s)" -gt $sw_deadline ] &&
      lost "no $sw_what after $sw_presses clicks at $sw_px,$sw_py"
  done
}
key() {
  sw_key=$1 sw_what=$2
  shift 2
  sw_presses=0
  while :; do
    xdotool key $sw_key
    sw_answered "$sw_what" "$@" && return 0
    sw_presses=$((sw_presses + 1))
    [ $sw_presses -ge 6 ] && lost "no $sw_what after 6 presses of $sw_key"
  done
}
key_once() {
  xdotool key "$1"
  shift
  await "$@"
}
taken() { ls "$folder" | grep -c "^Caskwel Screen Shot [0-9]*\.TGA$" || true; }
whole_shot() {
  file=$folder/$(ls "$folder" | grep "^Caskwel Screen Shot [0-9]*\.TGA$" | sort | tail -n 1)
  sw_size=0
  until [ "$(wc -c < "$file")" -eq "$sw_size" ]; do
    sw_size=$(wc -c < "$file")
    sleep 0.2
  done
}
f10_to() {
  xdotool key F10
  sw_tries=0
  until [ -s "$1" ]; do
    sw_tries=$((sw_tries + 1))
    [ $sw_tries -gt 80 ] && { ls -la "$(dirname "$1")" 2> /dev/null; fail "F10 wrote no \"$1\""; }
    sleep 0.25
  done
  sleep 0.5
  sw_header=$(od -An -tu1 -j12 -N5 "$1" | tr -s " " | sed "s/^ //")
  [ "$sw_header" = "32 3 88 2 32" ] || fail "$(basename "$1") is no 800x600 32-bit picture ($sw_header)"
}
f10() {
  sw_before=$(taken)
  sw_presses=0
  until [ "$(taken)" -gt "$sw_before" ]; do
    sw_presses=$((sw_presses + 1))
    [ $sw_presses -gt 4 ] && lost "F10 wrote no screenshot after 4 presses"
    xdotool key F10
    sw_tries=0
    while [ $sw_tries -lt 12 ] && [ "$(taken)" -le "$sw_before" ]; do
      sleep 0.25
      sw_tries=$((sw_tries + 1))
    done
  done
  whole_shot
  printf "%s=%s\n" "$1" "$file" >> "$shots"
}

# ---- The main menu on a 1024x768 display ----
band() {
  for sw_y in 751 753 755 757 759 761 763 765 767; do
    sw_x=$1
    while [ $sw_x -lt $2 ]; do
      printf " %s,%s" $sw_x $sw_y
      sw_x=$((sw_x + 2))
    done
  done
}
lit_points() {
  "$PROBE" "$dump" $1 | tail -n +2 | grep -cE "^(white|[9A-Fa-f].[9A-Fa-f].[9A-Fa-f].)$" || true
}
menu_up() {
  if [ -z "${sw_version_band:-}" ]; then
    sw_version_band=$(band 772 1016)
    sw_left_band=$(band 300 544)
  fi
  [ "$(lit_points "$sw_version_band")" -ge 40 ] && [ "$(lit_points "$sw_left_band")" -le 4 ]
}
await_menu() {
  sw_began=$(date +%s)
  sw_tries=0
  until dump && menu_up; do
    sw_tries=$((sw_tries + 1))
    [ $sw_tries -gt 400 ] && [ "$(date +%s)" -gt $((sw_began + 180)) ] &&
      lost "no main menu within $(($(date +%s) - sw_began)) s ($sw_tries dumps)"
    sleep 0.25
  done
}
escape_to_menu() {
  sw_tries=0
  until dump && menu_up; do
    sw_tries=$((sw_tries + 1))
    [ $sw_tries -gt 60 ] && lost "Escape did not return to the main menu"
    [ $((sw_tries % 8)) -eq 1 ] && xdotool key Escape
    sleep 0.25
  done
}
exit_by_menu() {
  sw_presses=0
  while kill -0 $pid 2> /dev/null; do
    sw_presses=$((sw_presses + 1))
    [ $sw_presses -gt 3 ] && fail "step $step: Exit did not end $1"
    click 720 314
    sw_waited=0
    while kill -0 $pid 2> /dev/null && [ $sw_waited -lt 300 ]; do
      sleep 0.1
      sw_waited=$((sw_waited + 1))
    done
  done
  sw_code=0
  wait $pid || sw_code=$?
  [ $sw_code -eq 0 ] || fail "step $step: after Exit $1 ended with code $sw_code"
  ! grep -qE "AddressSanitizer|LeakSanitizer|runtime error|FATAL|Fatal Error" "$log" ||
    fail "step $step: a report in the log of $1"
  said "Exit ended $1 with code 0"
}

# ---- F10 pictures read whole ----
# The game names each F10 picture with the first free number, in the order
# of the presses. A press that gives no picture within 3 s was either taken
# by a page that takes every key (a tutorial page) or is only late (a
# loaded machine). A late picture would take the number the next press
# waits for, and every picture read after it would show the screen one
# press older: so the next call first waits up to 5 s more for the late
# one, and steps past every picture already there before it presses F10.
sw_pictures=0
sw_pending=0
sw_picture_name() {
  printf "%s/Caskwel Screen Shot %02d.TGA" "$folder" "$1"
}
f10_picture() {
  if [ $sw_pending -eq 1 ]; then
    sw_waited=0
    until [ -f "$(sw_picture_name $sw_pictures)" ] || [ $sw_waited -ge 50 ]; do
      sw_waited=$((sw_waited + 1))
      sleep 0.1
    done
    sw_pending=0
  fi
  while [ -f "$(sw_picture_name $sw_pictures)" ]; do
    sw_pictures=$((sw_pictures + 1))
  done
  picture=$(sw_picture_name $sw_pictures)
  xdotool key F10
  sw_waited=0
  until [ -f "$picture" ] && "$TGA_PROBE" "$picture" > /dev/null 2>&1; do
    sw_waited=$((sw_waited + 1))
    if [ $sw_waited -gt 30 ]; then
      sw_pending=1
      return 1
    fi
    sleep 0.1
  done
  sw_pictures=$((sw_pictures + 1))
}
count() {
  "$TGA_PROBE" "$picture" "$1" "$2" "${3:-24}" | tail -n +2
}

# ---- A grid over the 1024x768 display ----
shot() {
  if [ -z "${sw_grid:-}" ]; then
    sw_y=8
    while [ $sw_y -lt 768 ]; do
      sw_x=8
      while [ $sw_x -lt 1024 ]; do
        sw_grid="${sw_grid:-} $sw_x,$sw_y"
        sw_x=$((sw_x + 16))
      done
      sw_y=$((sw_y + 16))
    done
  fi
  dump "$XDG_RUNTIME_DIR/$1.xwd"
  "$PROBE" "$XDG_RUNTIME_DIR/$1.xwd" $sw_grid | tail -n +2 > "$XDG_RUNTIME_DIR/$1.txt" ||
    fail "xwd_probe could not read the dump"
}
differ() {
  paste -d " " "$XDG_RUNTIME_DIR/$1.txt" "$XDG_RUNTIME_DIR/$2.txt" | awk "\$1 != \$2" | wc -l
}
lit() {
  grep -vc "^black$" "$XDG_RUNTIME_DIR/$1.txt" || true
}
