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
# screenshot, say, is turned away). Servers starting at the same moment can
# pick the same display number, and the later one gives up ("Server is
# already active"): it is started again, a few times.
# A command that draws only with SDL's software renderer (the launcher's
# tests) needs no OpenGL from the server: without GLX it does not load
# Mesa's llvmpipe, half of its start's processor time.
extensions=
if [ "${SDL_RENDER_DRIVER:-}" = software ]; then
  extensions="-extension GLX"
fi
server=
trap 'kill $server 2>/dev/null; rm -rf "$dir"' INT TERM
for attempt in 1 2 3 4 5; do
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset $extensions 3>"$dir/display" 2>"$dir/xvfb.log" &
  server=$!
  tries=0
  until [ -s "$dir/display" ] || ! kill -0 $server 2>/dev/null || [ $tries -gt 200 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  [ -s "$dir/display" ] && break
  kill $server 2>/dev/null
  wait $server 2>/dev/null
  sleep 0.$attempt
done
if ! [ -s "$dir/display" ]; then
  echo "with_display.sh: no virtual display:" >&2
  cat "$dir/xvfb.log" >&2
  rm -rf "$dir"
  exit 1
fi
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
# SDL's software renderer draws into the window's surface, which SDL would
# show through an OpenGL texture: here that is Mesa's llvmpipe, its threads
# and its shader compiler, a third of a launcher test's processor time for
# nothing the test looks at. The X server takes the surface's pixels as
# they are instead (the renderer draws the same pixels either way).
SDL_FRAMEBUFFER_ACCELERATION=${SDL_FRAMEBUFFER_ACCELERATION:-0}
export DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS ASAN_OPTIONS SDL_VIDEO_DRIVER SDL_RENDER_DRIVER
export SDL_FRAMEBUFFER_ACCELERATION
unset WAYLAND_DISPLAY
"$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $status
