#!/usr/bin/env bash
# Pictures of the game window for a person to look at, on both paths (SDL's
# GPU API, and its renderer through OpenGL), on the stand-in set, taken
# from a virtual display:
#   tests/with_display.sh tests/window/screenshots.sh GAME_PROGRAM STAND_IN_SET FOLDER [HUD_WINDOW]
# (HUD_WINDOW: build/tests/window/hud_window, a test build with HUD lines)
set -u
game=$1
set_zip=$2
out=$3
hud_window=${4:-}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIO_DRIVER=dummy

# NAME PATH [OPTION...]: the window after a second or two of running, cut
# out of the display
picture() {
  local name=$1 path=$2
  shift 2
  local renderer=gpu
  [ "$path" = sdl ] && renderer=sdl
  "$game" --rom "$set_zip" --eeprom "$work/eeprom.bin" --renderer "$renderer" --mute "$@" 2>"$work/stderr.txt" &
  local pid=$! window= i
  for i in $(seq 150); do
    window=$(xdotool search --name "Murkel Tovrin Recomp" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  xdotool windowfocus --sync "$window" 2>/dev/null
  [ -n "${size:-}" ] && xdotool windowsize --sync "$window" ${size/x/ }
  sleep 2
  [ -n "${keys:-}" ] && { for key in $keys; do xdotool key "$key"; sleep 0.3; done; sleep 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$out/$name-$path.png"
  kill -TERM $pid
  wait $pid
  echo "$out/$name-$path.png: ${WIDTH}x$HEIGHT"
}

for path in gpu sdl; do
  size=1280x720 picture fitted-4x3-1280x720 $path
  size=1280x720 picture square-1280x720 $path --features display_shape=1
  size=1280x720 picture fill-1280x720 $path --features display_shape=2
  size=1000x900 picture sharp-1000x900 $path
  size=1000x900 picture whole-1000x900 $path --features display_scaling=1
  size=1000x900 picture smooth-1000x900 $path --features display_scaling=2
  picture scale-2 $path --scale 2
  picture full-screen $path --fullscreen
  keys=Escape picture menu-open $path
  picture banner-stopped $path --keys 60:p
  picture banner-speed $path --keys 0:-
  if [ -n "$hud_window" ]; then
    (game=$hud_window; picture hud $path)
    (game=$hud_window; picture hud-square-stopped $path --keys 0:p --features display_shape=1)
  fi
done

# the start-up failure's message box, over an empty display
"$game" --rom "$work/no_such_set.zip" 2>/dev/null &
pid=$!
sleep 3
scrot -o "$out/start-failure.png"
kill -TERM $pid 2>/dev/null
echo "$out/start-failure.png"
