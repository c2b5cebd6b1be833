#!/bin/sh
# Runs a command on a virtual X display of its own: an Xvfb server on a free
# display number from 100 to 140 (tried in a random order), stopped
# afterwards; SDL draws there with its software renderer unless told
# otherwise. The windows never reach a real screen.
#   with_display.sh COMMAND [ARGUMENT...]
set -u
dir=$(mktemp -d)
server=
for number in $(shuf -i 100-140); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
  Xvfb ":$number" -screen 0 2560x1600x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  server=$!
  tries=0
  while kill -0 $server 2>/dev/null && [ ! -e "/tmp/.X11-unix/X$number" ] && [ $tries -lt 200 ]; do
    tries=$((tries + 1))
    sleep 0.02
  done
  # another server may have taken the number just before ours: ours then ends
  sleep 0.05
  if kill -0 $server 2>/dev/null && [ -e "/tmp/.X11-unix/X$number" ]; then
    break
  fi
  kill $server 2>/dev/null
  wait $server 2>/dev/null
  server=
done
if [ -z "$server" ]; then
  echo "with_display.sh: no virtual display:" >&2
  cat "$dir/xvfb.log" >&2
  rm -rf "$dir"
  exit 1
fi
trap 'kill $server 2>/dev/null; rm -rf "$dir"' INT TERM
DISPLAY=":$number"
XDG_RUNTIME_DIR=$dir
# no session bus: SDL's file dialog asks the portal through it, and libdbus
# would start a bus of its own that never answers here
DBUS_SESSION_BUS_ADDRESS=disabled:
# the X and D-Bus client libraries leak at exit, from libraries already
# unloaded by then: the sanitizer build checks everything but leaks
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
SDL_VIDEO_DRIVER=${SDL_VIDEO_DRIVER:-x11}
SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
export DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS ASAN_OPTIONS SDL_VIDEO_DRIVER SDL_RENDER_DRIVER
unset WAYLAND_DISPLAY
"$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $status
