#!/bin/sh
# Runs a command with a display of its own: a virtual X server on a display
# number it picks itself (free, whatever else runs), stopped afterwards. The
# windows it opens never reach a real screen. The game window's and the
# launcher's tests, benchmarks and picture tools all run under it.
#   with_display.sh COMMAND [ARGUMENT...]
set -u
dir=$(mktemp -d)
# (-noreset: an X server starts afresh when its last client leaves, and a
# client that comes during that refresh, a game started right after a
# screenshot, say, is turned away)
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$dir"' INT TERM
tries=0
until [ -s "$dir/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 200 ] || ! kill -0 $server 2>/dev/null; then
    echo "with_display.sh: no virtual display:" >&2
    cat "$dir/xvfb.log" >&2
    kill $server 2>/dev/null
    rm -rf "$dir"
    exit 1
  fi
  sleep 0.05
done
DISPLAY=:$(cat "$dir/display")
XDG_RUNTIME_DIR=$dir
# no session bus: SDL's file dialog asks the portal through it, and libdbus
# would start a bus of its own that never answers here
DBUS_SESSION_BUS_ADDRESS=disabled:
# the system's GL and Vulkan drivers and the X and D-Bus client libraries
# leak at exit, from libraries already unloaded by then: the sanitizer build
# checks everything but leaks
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# SDL's vulkan renderer crashes inside Mesa's software Vulkan (its GPU API
# works there): the renderer goes through OpenGL unless said
SDL_VIDEO_DRIVER=${SDL_VIDEO_DRIVER:-x11}
SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-opengl}
export DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS ASAN_OPTIONS SDL_VIDEO_DRIVER SDL_RENDER_DRIVER
unset WAYLAND_DISPLAY
"$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $status
