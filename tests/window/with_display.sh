#!/bin/sh
# Runs a command with a display of its own: a virtual X server on a display
# number it picks itself (free, whatever else runs), stopped afterwards. The
# windows it opens never reach a real screen.
#   with_display.sh COMMAND [ARGUMENT...]
set -u
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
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
# the system's GL and Vulkan drivers and D-Bus leak at exit, from libraries
# already unloaded by then: the sanitizer build checks everything but leaks
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# SDL's vulkan renderer crashes inside Mesa's software Vulkan (its GPU API
# works there): the renderer path goes through OpenGL unless said
SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-opengl}
export DISPLAY XDG_RUNTIME_DIR ASAN_OPTIONS SDL_RENDER_DRIVER
"$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $status
