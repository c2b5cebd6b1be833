#!/usr/bin/env bash
# The game program in its window on the stand-in set, on a virtual display
# (run by with_display.sh), with dummy sound unless said. Keys go in through
# xdotool; what they did is read from --stats, the hash log, the files the
# run leaves and screenshots of the display.
#   window_runs.sh CASE GAME_PROGRAM STAND_IN_SET
set -u
case_name=$1
game=$2
set_zip=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIO_DRIVER=${SDL_AUDIO_DRIVER:-dummy}

fail() {
  echo "window_runs.sh $case_name: $*" >&2
  echo "--- the program's standard error:" >&2
  cat "$work/stderr.txt" >&2 2>/dev/null
  exit 1
}

# a run to its end: status and standard error
run() {
  "$game" --rom "$set_zip" --eeprom "$work/eeprom.bin" "$@" 2>"$work/stderr.txt"
}

# a run in the background, its window focused for xdotool's keys once it
# has drawn its first picture (the keys' tests need no GPU: SDL's software
# renderer at scale 1 keeps every turn short)
start() {
  scrot -o "$work/empty.png" || fail "no screenshot"
  SDL_RENDER_DRIVER=software "$game" --rom "$set_zip" --eeprom "$work/eeprom.bin" --hash-log "$work/hash.txt" \
    --stats --renderer sdl --scale 1 "$@" 2>"$work/stderr.txt" &
  game_pid=$!
  # (SDL makes and drops windows of its own while it starts: a search can
  # meet one going away, and is simply tried again)
  window=
  for i in $(seq 150); do
    window=$(xdotool search --name "Murkel Tovrin Recomp" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || fail "no window"
  xdotool windowfocus --sync "$window"
  for i in $(seq 150); do
    shot drawn
    same empty drawn || break
    sleep 0.2
  done
  same empty drawn && fail "the window shows nothing"
  sleep 0.3
}

# keys the loop takes from their key-down events: pressed and released at
# once (a key held under load could repeat)
tap() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}

# waits until the picture differs from the screenshot NAME, then until it
# stands still (the open menu and a stopped game draw the same each turn)
changed_from() {
  for i in $(seq 150); do
    shot now
    same "$1" now || break
    sleep 0.2
  done
  same "$1" now && fail "the picture did not change"
  cp "$work/now.png" "$work/last.png"
  for i in $(seq 150); do
    sleep 0.2
    shot now
    same last now && return
    cp "$work/now.png" "$work/last.png"
  done
  fail "the picture does not stand still"
}

# keys the menu reads as held once a turn and takes as they go down: each is
# held until the picture changes (a turn on a loaded machine can outlast any
# fixed hold), then left up long enough for a turn to see it released
move() {
  for key in "$@"; do
    shot before_move
    xdotool keydown "$key"
    changed_from before_move
    xdotool keyup "$key"
    sleep 0.5
  done
}

# the menu opened over a stopped game, its picture drawn
open_menu() {
  shot before_menu
  tap Escape
  changed_from before_menu
}

stop() {
  kill -TERM "$game_pid"
  wait "$game_pid"
  status=$?
  [ $status -eq 0 ] || fail "status $status after SIGTERM"
}

frames() { sed -n 's/^\([0-9]*\) frames in .*/\1/p' "$work/stderr.txt"; }

shot() { scrot -o "$work/$1.png" || fail "no screenshot"; }
same() { cmp -s "$work/$1.png" "$work/$2.png"; }

expect_line() {
  grep -qF -- "$1" "$work/stderr.txt" || fail "no line \"$1\""
}

case $case_name in
  gpu)
    run --frames 120 --stats || fail "status $?"
    expect_line "picture: vulkan"
    [ "$(frames)" = 120 ] || fail "$(frames) frames"
    ;;
  renderer)
    run --frames 120 --stats --renderer sdl || fail "status $?"
    expect_line "picture: opengl"
    grep -q "no GPU device" "$work/stderr.txt" && fail "a GPU line without a GPU wish"
    ;;
  hidden)
    KBX2RECOMP_HIDDEN_WINDOW=1 run --frames 120 || fail "status $?"
    ;;
  gpu_failing)
    SDL_GPU_DRIVER=none SDL_RENDER_DRIVER=software run --frames 120 --stats || fail "status $?"
    expect_line "no GPU device (SDL_HINT_GPU_DRIVER none unsupported!): the picture goes through SDL's renderer"
    expect_line "picture: software"
    ;;
  no_audio)
    SDL_AUDIO_DRIVER=none run --frames 120 || fail "status $?"
    expect_line "Audio: "
    ;;
  audio)
    # the sound log: what is queued, the ratio, the clears; the sound silent
    KBX2RECOMP_AUDIO_LOG=1 SDL_RENDER_DRIVER=software run --frames 600 --renderer sdl --scale 1 || fail "status $?"
    expect_line "audio: device "
    log=$(grep '^audio: frame ' "$work/stderr.txt")
    [ "$(echo "$log" | wc -l)" -ge 9 ] || fail "too few audio lines"
    # samples waiting in the stream: SDL's dummy device takes a buffer every
    # whole millisecond below the buffer's length (5 ms for 256 frames at
    # 44,100 Hz, 5.8 ms), so it plays about 16% fast and a paced run finds
    # the queue drained before each frame's samples come. This is asked of a
    # run without pacing, when it ran faster than that device plays (300
    # frames take 5.03 s at 59.64 a second, 4.3 s on the dummy device)
    began=$(date +%s%N)
    KBX2RECOMP_AUDIO_LOG=1 SDL_RENDER_DRIVER=software run --frames 300 --renderer sdl --scale 1 --unthrottled \
      || fail "status $?"
    took_ms=$(( ($(date +%s%N) - began) / 1000000 ))
    if ! grep '^audio: frame ' "$work/stderr.txt" | awk '$4 > 0 || $(NF - 1) > 0 { queued = 1 } END { exit !queued }'; then
      [ "$took_ms" -ge 4000 ] || fail "nothing was ever queued"
      echo "300 frames without pacing took $took_ms ms, no faster than the screen: the queue is not checked"
    fi
    # a turn's figures go by the speed in force when its tick began: a
    # slow-down made in the tick that runs frame 60 shows from the next turn
    KBX2RECOMP_AUDIO_LOG=1 SDL_RENDER_DRIVER=software run --frames 120 --renderer sdl --scale 1 --keys 59:- \
      || fail "status $?"
    ratio_at() { grep "^audio: frame $1," "$work/stderr.txt" | awk '{ sub(",", "", $10); print $10 }'; }
    awk -v r="$(ratio_at 60)" 'BEGIN { exit !(r > 0.9) }' || fail "ratio $(ratio_at 60) at frame 60, slowed too soon"
    awk -v r="$(ratio_at 120)" 'BEGIN { exit !(r < 0.6) }' || fail "ratio $(ratio_at 120) at frame 120, not slowed"
    # figures for a person, not checked
    waiting=$(echo "$log" | awk '{ print $4 }' | sort -n)
    ratios=$(echo "$log" | awk '{ sub(",", "", $10); print $10 }' | sort -n)
    echo "audio over $(echo "$waiting" | wc -l) lines: waiting least $(echo "$waiting" | head -n 1) ms," \
      "median $(echo "$waiting" | sed -n "$(( ($(echo "$waiting" | wc -l) + 1) / 2 ))p") ms," \
      "most $(echo "$waiting" | tail -n 1) ms; ratio $(echo "$ratios" | head -n 1) to $(echo "$ratios" | tail -n 1);" \
      "thrown away $(echo "$log" | tail -n 1 | awk '{ print $(NF - 1) }') times"
    ;;
  stop)
    # P stops the game: the picture stands still; O moves it on by a frame
    start
    shot running1; sleep 0.5; shot running2
    same running1 running2 && fail "the game does not move"
    tap p
    shot stopped1; sleep 1; shot stopped2
    same stopped1 stopped2 || fail "P did not stop the game"
    tap o
    shot stepped
    same stopped2 stepped && fail "O did not run a frame"
    stop
    ;;
  states)
    # stopped from the start: two frames, F5, three frames, F9, one frame:
    # the last is the third again
    start --keys 0:p
    tap o o F5 o o o F9 o
    stop
    [ "$(frames)" = 6 ] || fail "$(frames) frames, not 6"
    [ -s "$work/state1.bin" ] || fail "F5 wrote no state1.bin"
    third=$(sed -n 3p "$work/hash.txt" | cut -d' ' -f2)
    last=$(sed -n 6p "$work/hash.txt" | cut -d' ' -f2)
    [ "$third" = "$last" ] || fail "after F9 the frame is not the third again ($third, $last)"
    ;;
  menu)
    # Escape opens the menu (O does nothing there), arrows move in it,
    # Escape closes it (O runs a frame again)
    start --keys 0:p
    open_menu
    tap o
    shot menu1
    move Down
    move Up
    shot menu3
    same menu1 menu3 || fail "Up did not come back"
    tap Escape o
    stop
    [ "$(frames)" = 1 ] || fail "$(frames) frames, not 1"
    ;;
  tab)
    # unbound, Tab opens the menu; bound in the settings it is a game key
    start --keys 0:p
    tap Tab o
    stop
    [ "$(frames)" = 0 ] || fail "Tab unbound: $(frames) frames, not 0"
    printf '[keyboard1]\nlp = Tab\n' >"$work/settings.ini"
    start --keys 0:p --settings "$work/settings.ini"
    tap Tab o
    stop
    [ "$(frames)" = 1 ] || fail "Tab bound: $(frames) frames, not 1"
    ;;
  quit)
    # the menu's Quit (two rows up from the first, past Resume): status 0,
    # the EEPROM the game wrote kept
    start
    sleep 1
    tap p
    open_menu
    move Up Up
    xdotool keydown Return
    for i in $(seq 300); do
      kill -0 "$game_pid" 2>/dev/null || break
      sleep 0.1
    done
    xdotool keyup Return
    kill -0 "$game_pid" 2>/dev/null && fail "Quit did not end the run"
    wait "$game_pid" || fail "status $? after Quit"
    [ "$(stat -c %s "$work/eeprom.bin" 2>/dev/null)" = 128 ] || fail "no EEPROM file"
    ;;
  sigterm)
    start
    sleep 1
    stop
    [ "$(stat -c %s "$work/eeprom.bin" 2>/dev/null)" = 128 ] || fail "no EEPROM file"
    ;;
  *)
    echo "window_runs.sh: no case $case_name" >&2
    exit 2
    ;;
esac
exit 0
