#!/bin/sh
# The game's work per frame in play, traced over 60 s of play on a virtual X
# display of 1280x800 (Xvfb, 24 bits, openbox, SDL's dummy audio driver),
# beside LBreakout2's processor time over the same length of play.
#
# The game starts from a copy of the assembled game folder with no player
# and no settings, as a new player's first start, and walks to a game at
# check point 1 as bench/app/cpu_time_vs_lbreakout2.sh does (each step
# awaited on the screen). A frame-time trace (build-bench/bench/
# libframe_trace.so, loaded with LD_PRELOAD; the game itself carries no
# trace) then records every pass of the game's main loop in play, in which
# a click every second launches the ball the ship holds (or closes a
# tutorial page) at points across the field, which also moves the ship.
# Clicks do not keep a ball up for long: when the game is over (the
# "Statistics" window shows; the screen is read after every click, and the
# trace marked just before each read, SIGPWR) the trace pauses, the walk closes the window and starts a new game at check
# point 1 the same way, and the trace resumes, until 60 s of play are
# traced (up to a second of each game's "Statistics" window with them).
#
# A frame here is one pass of the main loop: the updates the fixed step
# runs, the drawing and, when the screen changed, the present. Its work is
# the main thread's processor time in the pass, without the fixed step's
# wait between passes. (The game presents only what changed: a still
# screen presents a few times a second while the passes go on at 60 a
# second, so the time between presents is not the work of one frame.) The
# script prints the median, the 99th percentile and the worst work per pass
# (goal: worst within 4 ms on an unloaded machine), the game over's pass
# on rows of their own: the first game over of the run, and the median of
# the later ones (goal: each within a frame, 16.7 ms). A game over's pass
# is found by the game's state: the heaviest pass from the mark before the
# last read of the screen that showed play to the pause after the read that
# showed the "Statistics" window (the game ended in between, whenever its
# save then writes its file). The passes, games and
# presents traced, and the processor time of the whole game process over
# the play. The same figures follow over the passes the machine did not
# hold up (see below). Then the five worst passes: when in the play they
# ended, their work and wall time, and the files the game opened in them
# (the trace notes every file opened while it runs: a file read in play
# shows beside the pass it slowed), and a count of all files opened in
# play, and of the music tracks among them opened by the main thread (goal:
# none), and of the sounds and tutorial pages opened by the main thread
# (goal: none; the worst pass's goal is for the passes not held up, on an unloaded
# machine with the game pinned, CORES).
#
# The peer, LBreakout2 (Debian's package, installed with apt when missing),
# runs for the same 60 s: its processor time over them is printed beside
# the game's (user + system, all threads, from /proc). The peer is started
# into play from its menu with the keys Down Return Down Down Return ("Local
# Game", "Start Original Set"; Return alone highlights nothing and leaves
# it on its menu), and like the game gets a click every second at points
# across its window, which launches its ball. When its last ball is lost
# it stops play on a prompt, "buy a continue ... y/n", which waits for the
# key: after every click the peer gets a "y" (in play the key does
# nothing), so the game goes on with new balls as the game's own minute
# goes on with new games, and its minute is play. PEER_KEYS overrides the
# keys sent (PEER_KEYS="" leaves it on its menu, unclicked); the line says
# which. With KEEP_TRACE the display at the end of the peer's minute is
# kept there too (peer.xwd), to see that it was still in play.
#
# Usage: bench/app/frame_work_under_xvfb.sh [GAME [XWD_PROBE [TRACE]]]
#   GAME: the game executable beside its assembled game folder (default
#   build-bench/tessaline, made by `make bench`); the game runs from a copy.
#   XWD_PROBE: the dump reader (default bench/xwd_probe beside the game).
#   TRACE: the trace library (default bench/libframe_trace.so beside it).
#   PLAYERS=N starts the game with a "Stats.dat" of N players instead of
#   none, each with five games of the standard set listed as high scores
#   (at Normal), as a file made elsewhere might hold; the walk then plays
#   the current player (the first), picked with Enter in "Select Player".
#   SECONDS_OF_PLAY overrides the 60 s; CORES (for example 2,3) pins the
#   game and the peer with taskset; KEEP_TRACE names a folder the trace
#   (frames.txt, frames.txt.opens, frames.txt.marks, games.txt) is copied
#   into; NO_PEER=1 leaves the peer out (its minute is not run, nor is it
#   installed), for the game's own figures alone.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build-bench/tessaline}
probe=${2:-$(dirname "$game")/bench/xwd_probe}
trace=${3:-$(dirname "$game")/bench/libframe_trace.so}
seconds=${SECONDS_OF_PLAY:-60}
[ -x "$game" ] || { echo "no game executable at $game (run make bench first)"; exit 1; }
[ -d "$(dirname "$game")/Data" ] || { echo "no assembled game folder beside $game"; exit 1; }
[ -x "$probe" ] || { echo "no xwd_probe at $probe (run make bench first)"; exit 1; }
[ -f "$trace" ] || { echo "no frame trace library at $trace (run make bench first)"; exit 1; }
if [ -z "${NO_PEER:-}" ] && ! command -v lbreakout2 > /dev/null && [ ! -x /usr/games/lbreakout2 ]; then
  echo "installing the benchmark peer lbreakout2"
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y lbreakout2 > /dev/null; else sudo apt-get install -y lbreakout2 > /dev/null; fi
fi
peer=$(command -v lbreakout2 || echo /usr/games/lbreakout2)
. "$here/tests/app/virtual_display.sh"
vd_setup xdotool openbox xprop xwd
export HOME="$vd_work"
copy=$(vd_copy_game "$game")
rm -f "$(dirname "$copy")/Stats.dat" "$(dirname "$copy")"/*.CFG
if [ -n "${PLAYERS:-}" ]; then
  # The object text of the statistics (read as plain text: it is not in the
  # compressed form). Scores 500 to 20,499.
  awk -v players="$PLAYERS" 'BEGIN {
    t = "\t"
    printf "CStats\r\n{\r\n%sPlayers=Array\r\n%s{\r\n%s%sArray Count=%d\r\n", t, t, t, t, players
    for (i = 0; i < players; i++) {
      printf "%s%sPlayer=CPlayerStats\r\n%s%s{\r\n%s%s%sName=Player %d\r\n", t, t, t, t, t, t, t, i + 1
      printf "%s%s%sStats For Round Sets=Array\r\n%s%s%s{\r\n%s%s%s%sArray Count=1\r\n", t, t, t, t, t, t, t, t, t, t
      printf "%s%s%s%sRound Set=CPlayerStatsForRoundSet\r\n%s%s%s%s{\r\n", t, t, t, t, t, t, t, t
      printf "%s%s%s%s%sRound Set Name=Vantorel Tessaline Standard\r\n", t, t, t, t, t
      printf "%s%s%s%s%sAll Games Played=Array\r\n%s%s%s%s%s{\r\n%s%s%s%s%s%sArray Count=5\r\n", t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t
      for (g = 0; g < 5; g++) {
        printf "%s%s%s%s%s%sGame Stats=CGameStats\r\n%s%s%s%s%s%s{\r\n", t, t, t, t, t, t, t, t, t, t, t, t
        printf "%s%s%s%s%s%s%sPoints Scored=%d\r\n", t, t, t, t, t, t, t, 500 + (i * 37 + g * 101) % 20000
        printf "%s%s%s%s%s%s%sLevel Of Difficulty=1\r\n%s%s%s%s%s%s%sGames Finished=1\r\n", t, t, t, t, t, t, t, t, t, t, t, t, t, t
        printf "%s%s%s%s%s%s}\r\n", t, t, t, t, t, t
      }
      printf "%s%s%s%s%s}\r\n%s%s%s%s}\r\n%s%s%s}\r\n%s%s}\r\n", t, t, t, t, t, t, t, t, t, t, t, t, t, t
    }
    printf "%s}\r\n%sCurrent Player=0\r\n}\r\n", t, t
  }' > "$(dirname "$copy")/Stats.dat"
fi
pin=""
[ -n "${CORES:-}" ] && pin="taskset -c $CORES"
export PLAYERS="${PLAYERS:-}" GAME="$copy" PEER="$peer" PROBE="$probe" TRACE="$(cd "$(dirname "$trace")" && pwd)/$(basename "$trace")"
export NO_PEER="${NO_PEER:-}" SECONDS_OF_PLAY="$seconds" PIN="$pin" PEER_KEYS="${PEER_KEYS-Down Return Down Down Return}" KEEP_TRACE="${KEEP_TRACE:-}"
unset TESSALINE_TEST_PATTERN

vd_run 1280x800 frame_work_under_xvfb '
  set -eu
  . "$VD_LIB"
  . "$VD_WALK"
  said() { :; }
  vd_start_wm
  ticks=$(getconf CLK_TCK)
  cpu() { awk "{ print \$14 + \$15 }" "/proc/$1/stat"; }
  seconds_of() { echo "$1 $2 $ticks" | awk "{ printf \"%.2f\", (\$2 - \$1) / \$3 }"; }
  wait_window() {
    tries=0
    until xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; do
      tries=$((tries + 1)); [ $tries -gt 600 ] && fail "no window \"$1\" within 60 s"
      sleep 0.1
    done
  }
  geometry() {
    window=$(xdotool search --onlyvisible --name "Tessaline" 2> /dev/null | head -n 1)
    [ -n "$window" ] || fail "the game window is gone"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    placement="$X $Y $WIDTH $HEIGHT"
  }
  points() {
    echo "$placement $1 $2 $3 $4" | awk "{ s = \$3 / 800 < \$4 / 600 ? \$3 / 800 : \$4 / 600
      ox = \$1 + (\$3 - 800 * s) / 2; oy = \$2 + (\$4 - 600 * s) / 2
      for (y = \$7; y <= \$8; y += 2) for (x = \$5; x <= \$6; x += 2) printf \" %d,%d\", ox + x * s, oy + y * s }"
  }
  at() { points "$1" "$1" "$2" "$2"; }
  click() {
    geometry
    xdotool mousemove $(at $1 $2 | tr "," " ")
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
  }
  not_menu() { ! is_menu; }
  # With the players given (PLAYERS): the current one, picked with Enter
  # in "Select Player" (a list or buttons, whatever their number).
  pick_player() {
    press 720 202 "Select Player" not_menu
    sleep 0.5
    key_once Return "New Game Options" title 330 470 68 78
  }
  start_game() {
    geometry
    await "main menu" is_menu
    if [ -n "$PLAYERS" ]; then
      pick_player
    else
      press 720 202 "Select Player" title 345 455 256 268
      press 400 329 "New Player" title 345 455 236 248
      xdotool type --delay 100 "Bench"
      sleep 0.3
      press 368 349 "Select Player with the new player" title 345 455 240 252
      press 400 275 "New Game Options" title 330 470 68 78
    fi
    press 220 218 "a game at check point 1" is_game
  }
  # The game is over: the "Statistics" window, its title and its Close
  # button, is up.
  game_over() { dump && title 330 470 68 78 && [ "$(light 380 420 526 536)" -ge 8 ]; }
  # From the "Statistics" window to a new game at check point 1 of the
  # player made by start_game.
  new_game() {
    press 400 531 "the main menu after the statistics" is_menu
    if [ -n "$PLAYERS" ]; then
      pick_player
    else
      press 720 202 "Select Player" title 345 455 240 252
      press 400 275 "New Game Options" title 330 470 68 78
    fi
    press 220 218 "a game at check point 1" is_game
  }
  # Traced play until SECONDS_OF_PLAY seconds of it; the processor
  # time of the game over them in ticks (played_cpu) and the games played.
  games_file="$XDG_RUNTIME_DIR/games.txt"
  play() {
    rm -f "$games_file"
    played=0 played_cpu=0 games=0
    while [ $played -lt "$SECONDS_OF_PLAY" ]; do
      games=$((games + 1))
      geometry
      began=$(date +%s)
      cpu_began=$(cpu $pid)
      kill -USR1 $pid
      x=150
      over=""
      while [ $((played + $(date +%s) - began)) -lt "$SECONDS_OF_PLAY" ]; do
        xdotool mousemove $(at $x 450 | tr "," " ") click 1
        x=$(( x >= 550 ? 150 : x + 100 ))
        sleep 1
        # The pass under way before the screen is read: when the read
        # shows play, the game over comes after this pass.
        kill -PWR $pid
        if game_over; then over=1; break; fi
      done
      kill -HUP $pid
      echo "$games ${over:-0}" >> "$games_file"
      played_cpu=$((played_cpu + $(cpu $pid) - cpu_began))
      played=$((played + $(date +%s) - began))
      if [ -n "$over" ] && [ $played -lt "$SECONDS_OF_PLAY" ]; then new_game; fi
    done
  }

  # ---- The game ----
  folder=$(dirname "$GAME")
  out="$XDG_RUNTIME_DIR/frames.txt"
  rm -f "$out"
  (cd "$folder" && FRAME_TRACE_OUT="$out" LD_PRELOAD="$TRACE" exec $PIN "$GAME") > "$log" 2>&1 &
  pid=$!
  wait_window "Tessaline"
  start_game
  play
  kill -USR2 $pid
  tries=0
  until [ -s "$out" ]; do
    tries=$((tries + 1)); [ $tries -gt 100 ] && fail "the frame trace was not written"
    sleep 0.1
  done
  kill $pid 2> /dev/null || true
  wait $pid 2> /dev/null || true
  pid=""
  game_seconds=$(seconds_of 0 "$played_cpu")

  # ---- The peer ----
  peer_seconds=0
  peer_state="not run (NO_PEER)"
  if [ -z "$NO_PEER" ]; then
    "$PEER" > "$XDG_RUNTIME_DIR/peer.log" 2>&1 &
    peer=$!
    [ -n "$PIN" ] && taskset -pc "${PIN#taskset -c }" $peer > /dev/null
    wait_window "LBreakout2" || { cat "$XDG_RUNTIME_DIR/peer.log"; exit 1; }
    sleep 2
    peer_state="on its menu"
    if [ -n "$PEER_KEYS" ]; then
      pw=$(xdotool search --onlyvisible --name "LBreakout2" | head -n 1)
      for k in $PEER_KEYS; do
        xdotool windowactivate --sync "$pw" key "$k" 2> /dev/null || xdotool key "$k"
        sleep 1
      done
      peer_state="after the keys $PEER_KEYS, its continue prompt answered"
    fi
    pbefore=$(cpu $peer)
    if [ -n "$PEER_KEYS" ]; then
      end=$(( $(date +%s) + SECONDS_OF_PLAY ))
      x=100
      while [ "$(date +%s)" -lt "$end" ]; do
        xdotool mousemove --window "$pw" $x 300 click 1 2> /dev/null || true
        xdotool key --window "$pw" y 2> /dev/null || true
        x=$(( x >= 500 ? 100 : x + 100 ))
        sleep 1
      done
    else
      sleep "$SECONDS_OF_PLAY"
    fi
    pafter=$(cpu $peer)
    [ -n "$KEEP_TRACE" ] && xwd -root -silent > "$KEEP_TRACE/peer.xwd" 2> /dev/null || true
    kill $peer 2> /dev/null || true
    wait $peer 2> /dev/null || true
    peer_seconds=$(seconds_of "$pbefore" "$pafter")
  fi

  # ---- The figures ----
  # (The trace: "work_us wall_us late_us end_ms presents" a pass.)
  passes=$(wc -l < "$out")
  presents=$(awk "{ n += \$5 } END { print n + 0 }" "$out")
  sort -n -k1,1 "$out" | awk -v passes="$passes" -v presents="$presents" -v games="$games" -v game="$game_seconds" \
      -v peer="$peer_seconds" -v pstate="$peer_state" -v secs="$SECONDS_OF_PLAY" "
    { work[NR] = \$1 / 1000 }
    END {
      median = work[int((NR + 1) / 2)]
      p99 = work[int(NR * 0.99) > 0 ? int(NR * 0.99) : 1]
      worst = work[NR]
      printf \"game work per frame over %d s of play (%d passes of the main loop, %d games, %d presents): median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n\", secs, passes, games, presents, median, p99, worst
      printf \"processor time over %d s of play: game %.2f s, LBreakout2 %.2f s (%s), game/peer %.2f\n\", secs, game, peer, pstate, (peer > 0 ? game / peer : 0)
    }"
  # The game overs, found by the state of the game: each game paused by the walk
  # (a pause in the marks of the trace) ended either at the end of the play or
  # because the screen showed the "Statistics" window (games.txt, in the
  # same order). For a game over, the game was still on at the mark before
  # the last read of the screen that showed play (or at the first pass of
  # the game when no read showed play), and over at the pause: its pass is the
  # heaviest from that mark up to the pause. The first game over of the run
  # on a row of its own, then the median of the later ones.
  awk "{ print \$1 }" "$out" > "$out.work"
  marks="$out.marks"
  [ -f "$marks" ] || : > "$marks"
  : > "$out.overs"
  awk -v works="$out.work" -v games="$games_file" -v overpasses="$out.overs" "
    BEGIN {
      n = 0; while ((getline line < works) > 0) work[n++] = line / 1000
      g = 0; while ((getline line < games) > 0) { split(line, f, \" \"); ended[++g] = f[2] }
      start = 0; k = 0; segment = 0; count = 0
    }
    \$2 == \"mark\" { seen[++k] = \$1; next }
    \$2 == \"pause\" {
      segment++
      if (ended[segment] == 1) {
        from = k >= 2 ? seen[k - 1] : start
        worst = 0; at = -1
        for (p = from; p < \$1 && p < n; p++) if (work[p] > worst) { worst = work[p]; at = p }
        overs[++count] = worst; where[count] = at
        if (at >= 0) print at > overpasses
      }
      start = \$1; k = 0
    }
    END {
      if (count == 0) { print \"game over passes: none in play\"; exit }
      printf \"first game over pass: %.2f ms of main-thread processor time (pass %d)\\n\", overs[1], where[1]
      if (count == 1) { print \"later game over passes: none in play\"; exit }
      list = \"\"
      for (i = 2; i <= count; i++) { list = list sprintf(\" %.2f\", overs[i]); later[i - 1] = overs[i] }
      m = count - 1
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (later[j] < later[i]) { t = later[i]; later[i] = later[j]; later[j] = t }
      median = m % 2 ? later[(m + 1) / 2] : (later[m / 2] + later[m / 2 + 1]) / 2
      printf \"later game over passes (%d game overs): median %.2f ms of main-thread processor time, each:%s ms\\n\", m, median, list
    }" "$marks"
  # On a loaded machine the game loses the processor now and then: a wait
  # ends late, and the pass after it runs the updates of the time lost (the
  # fixed step catches up), so its work grows with the delay; or the pass
  # itself is held off the processor. The same figures over the passes the
  # machine did not hold up: the wait before each ended within 4 ms of what
  # it asked for, and its wall time is within 4 ms of its work. The game
  # overs, whose passes have goals of their own (above), are left out here.
  awk -v overpasses="$out.overs" "BEGIN { while ((getline line < overpasses) > 0) over[line + 0] = 1 }
    \$3 <= 4000 && \$2 - \$1 <= 4000 && !((NR - 1) in over) { print \$1 }" "$out" | sort -n | awk -v pinned="${PIN:+pinned to cores ${PIN#taskset -c }}" "
    { work[NR] = \$1 / 1000 }
    END {
      if (NR == 0) { print \"passes not held up: none\"; exit }
      p99 = work[int(NR * 0.99) > 0 ? int(NR * 0.99) : 1]
      printf \"passes not held up, the game overs apart (%d): median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n\", NR, work[int((NR + 1) / 2)], p99, work[NR]
      printf \"worst pass in play, not held up, the game overs apart: %.2f ms (goal: at most 4 ms on an unloaded machine with the game pinned; %s)\n\", work[NR], (pinned != \"\" ? pinned : \"not pinned: CORES pins it\")
    }"
  opens="$out.opens"
  [ -f "$opens" ] || : > "$opens"
  echo "files opened in play: $(wc -l < "$opens") ($(awk "\$2 == \"main\"" "$opens" | wc -l) by the main thread)"
  # A music track is opened, and its first ring decoded, on a thread of its
  # own: the pass that asks for it never waits on the disk.
  music=$(awk "index(\$0, \"/Music/\")" "$opens" | wc -l)
  music_main=$(awk "\$2 == \"main\" && index(\$0, \"/Music/\")" "$opens" | wc -l)
  echo "music tracks opened in play: $music; opened by the main thread: $music_main (goal: 0, no music open on the main thread)"
  # Sound effects and tutorial pages are read ahead on a thread of their own
  # once the main menu is up: a first play or a page shown in play reads
  # them from memory.
  ahead_main=$(awk "\$2 == \"main\" && (index(\$0, \"/Sounds/\") || index(\$0, \".Tutorial.txt\") || index(\$0, \"Tutorial Display Options\"))" "$opens" | wc -l)
  echo "sounds and tutorial pages opened in play by the main thread: $ahead_main (goal: 0, all read ahead)"
  awk "{ print NR - 1, \$0 }" "$out" | sort -n -r -k2,2 | head -n 5 | while read -r index work wall late end shown; do
    files=$(awk -v f="$index" "\$1 == f { line = \$0; sub(/^[0-9]+ /, \"\", line); sub(/ /, \":\", line); print line }" "$opens" |
      head -n 5 | tr "\n" ";" | sed "s/;\$//; s/;/; /g")
    echo "$index $work $wall $late $end $shown" | awk -v files="${files:-none}" "{
      printf \"  worst: pass %d at %.1f s: work %.2f ms, wall %.2f ms, its wait %.2f ms late, %d presents; files opened: %s\n\", \$1, \$5 / 1000, \$2 / 1000, \$3 / 1000, \$4 / 1000, \$6, files }"
  done
  if [ -n "$KEEP_TRACE" ]; then cp "$out" "$opens" "$marks" "$games_file" "$KEEP_TRACE"/; fi
  kill $wm 2> /dev/null || true
'
