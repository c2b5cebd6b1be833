#!/usr/bin/env bash
# Installs what the build, the tests and the fuzzers need, then builds SDL3 and
# Dear ImGui from Debian's source packages into a cache outside the work tree
# (Debian 12 has no SDL3 and an old Dear ImGui). Safe to run again: apt runs
# only when a package is missing, and a built library is reused while its pin
# holds, so a second run builds nothing.
set -euo pipefail

packages=(
  # the build, the tests and their test programs
  g++ cmake ninja-build pkg-config zlib1g-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-m68k-linux-gnu gcc-m68k-linux-gnu z80asm
  ccache lld mold
  # libFuzzer: clang 14 crashes on the z80 core
  clang-16 libclang-rt-16-dev
  # SDL3's build: X11, Wayland, OpenGL/EGL, KMS, Vulkan, audio, input
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev libxss-dev
  libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev
  libegl-dev libgl-dev libgles-dev libdrm-dev libgbm-dev libvulkan-dev
  libpulse-dev libpipewire-0.3-dev libasound2-dev
  libudev-dev libdbus-1-dev libibus-1.0-dev
  # window tests: a display, Mesa's software GL and Vulkan, shaders, input, screenshots
  xvfb xauth mesa-vulkan-drivers libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  glslang-tools spirv-tools spirv-cross xdotool scrot
  # sound checks and the launcher's font
  sox fonts-inter
)

# the source packages, pinned: a change in the archive fails here, loudly
sdl3_version=3.2.10+ds-1
imgui_version=1.92.2b+ds-1
pinned_sha256="
bba5b49a77ce119e6a5342a6fd220d5bd59b42403f3407507d5d1706e5f8416a  libsdl3_3.2.10+ds-1.dsc
dede2b1f08d2a7c6c5ec558258de75c846c5e3ea5e5687f8b2f9d896c8467335  libsdl3_3.2.10+ds.orig.tar.xz
455d6dd4e8bfbe44edb963064534d5bfbe005f1574b260c770f3af49df31b80a  libsdl3_3.2.10+ds-1.debian.tar.xz
0f236215e7c81c0a28122a6f8bfb534c0d9880ba59ebd89f1f096e08442de9f6  imgui_1.92.2b+ds-1.dsc
e7bd201d56b5ee90d24d5dac85e5c12f98bdb95410252a62d27b7f89e4566d48  imgui_1.92.2b+ds.orig.tar.xz
ca9d561ab86e0a8ec10438ec32cdbdd6ec783550e06a63c1b8042ec50899f80d  imgui_1.92.2b+ds-1.debian.tar.xz
"
# the suites that serve them: SDL3 from the stable release, Dear ImGui from unstable
source_suites=(trixie unstable)

# cmake/Dependencies.cmake finds the libraries here, a folder per pin
cache=${XDG_CACHE_HOME:-$HOME/.cache}/murkel_tovrin
sdl3_prefix=$cache/sdl3-$sdl3_version
imgui_prefix=$cache/imgui-$imgui_version-sdl3-$sdl3_version

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

install_packages() {
  local installed missing=() p
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
    awk '$4 == "installed" { print $1 }' || true)
  for p in "${packages[@]}"; do
    grep -qx "$p" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The machine's own archive address and keyring, copied from its apt sources
# (the stanza serving bookworm), so nothing here names an archive.
archive_of_machine() {
  local sources=/etc/apt/sources.list.d/debian.sources
  if [ ! -r "$sources" ]; then
    echo "setup: $sources is missing: cannot tell which Debian archive to fetch sources from" >&2
    return 1
  fi
  awk '
    /^[[:space:]]*$/ { if (suite && uri) { print uri, key; exit } uri = key = ""; suite = 0; next }
    $1 == "URIs:" { uri = $2 }
    $1 == "Signed-By:" { key = $2 }
    $1 == "Suites:" { for (i = 2; i <= NF; i++) if ($i == "bookworm") suite = 1 }
    END { if (suite && uri) print uri, key }
  ' "$sources" | head -n 1
}

# Downloads the named source packages (NAME=VERSION) into the current folder
# through a private, temporary apt configuration: its own sources list with
# deb-src lines for the suites above, its own lists and cache folders.
download_sources() {
  local work=$1; shift
  local archive uri key apt
  archive=$(archive_of_machine)
  read -r uri key <<<"$archive"
  if [ -z "$uri" ]; then
    echo "setup: no bookworm archive found in /etc/apt/sources.list.d/debian.sources" >&2
    return 1
  fi
  key=${key:-/usr/share/keyrings/debian-archive-keyring.gpg}
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$work/src"
  : >"$work/apt/sources.list"
  for suite in "${source_suites[@]}"; do
    echo "deb-src [signed-by=$key] $uri $suite main" >>"$work/apt/sources.list"
  done
  apt=(apt-get -q
    -o Dir::Etc::SourceList="$work/apt/sources.list"
    -o Dir::Etc::SourceParts="$work/apt/parts"
    -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache="$work/apt/cache"
    -o Acquire::Languages=none)
  # apt downloads as its own unprivileged user when run as root
  chmod 755 "$work"
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$work/src"
  fi
  "${apt[@]}" update >"$work/apt-update.log" 2>&1 || {
    cat "$work/apt-update.log" >&2
    echo "setup: apt-get update for the source suites failed" >&2
    return 1
  }
  if ! (cd "$work/src" && "${apt[@]}" source --download-only "$@"); then
    echo "setup: the archive no longer serves $*: pin the versions it serves now" >&2
    echo "       (apt-cache showsrc with the same configuration lists them)" >&2
    return 1
  fi
}

# Checks every downloaded file of a source package against its pinned hash.
check_pins() {
  local folder=$1 package=$2 version=$3
  local lines
  lines=$(grep -F " ${package}_${version%-*}" <<<"$pinned_sha256")
  (cd "$folder" && sha256sum --quiet -c <<<"$lines") || {
    echo "setup: ${package} ${version}: downloaded files differ from the pinned SHA-256" >&2
    return 1
  }
}

# The compiler cache, where the machine has one, for SDL3 and Dear ImGui
# too: a set-up whose library folder is gone builds them again from it. The
# work folder is new each time, so paths are hashed from it. Sets
# cache_tool to the cache's command, or to nothing.
use_compiler_cache() {
  cache_tool=""
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$1 CCACHE_NOHASHDIR=1
    cache_tool=ccache
  fi
}

# SDL3's configure tries the C library's headers and functions one after
# the other, a compile and a link each: over a hundred tries, half of its
# time, while a second processor waits. The same tries are made here side by
# side, as CMake's check_include_file and check_symbol_exists make them
# (the lists read from SDL3's own CMakeLists.txt), and their answers are
# written as an initial cache; the configure makes its other tries itself.
answer_libc_tries() {
  local source=$1 answers=$2
  local tries=$answers.d
  mkdir -p "$tries"
  touch "$tries/headers_to_check" "$tries/symbols_to_check"
  awk -v tries="$tries" '
    /^ *set\((headers|symbols)_to_check$/ { list = tries "/" substr($1, 5); next }
    list && /\)/ { list = ""; next }
    list { for (i = 1; i <= NF; i++) print $i > list }
  ' "$source/CMakeLists.txt"
  # links: the programs named on its input, compiled and linked side by
  # side; NAME.ok for each that links
  links() {
    (cd "$tries" && xargs -P "$(nproc)" -I{} sh -c \
      '"${CC:-cc}" -D_GNU_SOURCE=1 "$1.c" -o "$1" -lm >/dev/null 2>&1 && : >"$1.ok"; rm -f "$1"' sh {})
  }
  local header symbol name includes=""
  while read -r header; do
    name=LIBC_HAS_$(tr a-z./ A-Z__ <<<"$header")
    printf '#include <%s>\n\nint main(void)\n{\n  return 0;\n}\n' "$header" >"$tries/$name.c"
    echo "$name"
  done <"$tries/headers_to_check" | links
  # the functions are tried with every header found, in the list's order
  while read -r header; do
    name=LIBC_HAS_$(tr a-z./ A-Z__ <<<"$header")
    if [ -e "$tries/$name.ok" ]; then includes+="#include <$header>"$'\n'; fi
  done <"$tries/headers_to_check"
  while read -r symbol; do
    name=LIBC_HAS_$(tr a-z A-Z <<<"$symbol")
    printf '%s\nint main(int argc, char** argv)\n{\n  (void)argv;\n#ifndef %s\n  return ((int*)(&%s))[argc];\n#else\n  (void)argc;\n  return 0;\n#endif\n}\n' \
      "$includes" "$symbol" "$symbol" >"$tries/$name.c"
    echo "$name"
  done <"$tries/symbols_to_check" | links
  : >"$answers"
  for name in "$tries"/*.c; do
    [ -e "$name" ] || continue
    name=$(basename "$name" .c)
    echo "set($name \"$([ -e "$tries/$name.ok" ] && echo 1)\" CACHE INTERNAL \"\")" >>"$answers"
  done
}

build_sdl3() {
  local work=$1
  local source=$work/SDL3
  local cache_tool launcher=()
  answer_libc_tries "$source" "$work/sdl3-libc.cmake"
  use_compiler_cache "$work"
  [ -n "$cache_tool" ] && launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$cache_tool")
  # What a desktop player's game and launcher use: video on X11 and Wayland
  # with OpenGL, Vulkan and the GPU API, sound through PulseAudio, PipeWire
  # and ALSA, keyboards, gamepads (HIDAPI and the virtual gamepads the tests
  # attach), the file dialog; the dummy and offscreen drivers the tests run
  # on. Left out, since neither program calls them: the camera, haptics
  # (force feedback: gamepad rumble goes through the gamepad itself), the
  # battery, sensors, the KMS/DRM console display (no desktop), OpenGL ES
  # (the desktop renderers are OpenGL, Vulkan and the GPU API) and the
  # disk-file audio driver. Optimized as Debian builds its own packages
  # (-O2). The loaded libraries (X11, Wayland, audio) are opened at run
  # time, so a program links only the static library.
  cmake -S "$source" -B "$work/sdl3-build" -G Ninja -Wno-dev -C "$work/sdl3-libc.cmake" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF \
    -DSDL_INSTALL_DOCS=OFF -DSDL_RELOCATABLE=ON \
    -DSDL_X11=ON -DSDL_WAYLAND=ON -DSDL_OPENGL=ON -DSDL_VULKAN=ON -DSDL_GPU=ON -DSDL_RENDER_GPU=ON \
    -DSDL_PULSEAUDIO=ON -DSDL_PIPEWIRE=ON -DSDL_ALSA=ON -DSDL_JACK=OFF -DSDL_SNDIO=OFF \
    -DSDL_CAMERA=OFF -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_KMSDRM=OFF \
    -DSDL_OPENGLES=OFF -DSDL_DISKAUDIO=OFF \
    >"$work/sdl3-configure.log" || { cat "$work/sdl3-configure.log" >&2; return 1; }
  # a driver whose library was not found is left out silently: insist on each
  local config wanted
  config=$(find "$work/sdl3-build" -name SDL_build_config.h | head -n 1)
  for wanted in SDL_VIDEO_DRIVER_X11 SDL_VIDEO_DRIVER_WAYLAND SDL_VIDEO_OPENGL SDL_VIDEO_RENDER_OGL \
      SDL_VIDEO_VULKAN SDL_GPU_VULKAN SDL_VIDEO_RENDER_GPU \
      SDL_AUDIO_DRIVER_PULSEAUDIO SDL_AUDIO_DRIVER_PIPEWIRE SDL_AUDIO_DRIVER_ALSA; do
    if ! grep -q "^#define $wanted 1" "$config"; then
      echo "setup: SDL3 configured without $wanted (see $work/sdl3-configure.log)" >&2
      return 1
    fi
  done
  cmake --build "$work/sdl3-build" -j "$(nproc)" >"$work/sdl3-build.log" ||
    { tail -n 40 "$work/sdl3-build.log" >&2; return 1; }
  rm -rf "$sdl3_prefix.part"
  cmake --install "$work/sdl3-build" --prefix "$sdl3_prefix.part" >/dev/null
  mv "$sdl3_prefix.part" "$sdl3_prefix"
}

# Dear ImGui's core files with the SDL3 platform and SDL_Renderer back ends,
# one static library; the headers in one folder. Its demo window, which
# neither program shows, is left out. It needs only SDL3's headers (those of
# its source, while SDL3 itself is built beside it).
build_imgui() {
  local work=$1 sdl3_headers=$2
  local source=$work/imgui objects=$work/imgui-objects
  mkdir -p "$source" "$objects"
  tar -xf "$work/src/imgui_${imgui_version%-*}.orig.tar.xz" -C "$source" --strip-components=1
  local files=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp
    backends/imgui_impl_sdl3.cpp backends/imgui_impl_sdlrenderer3.cpp)
  local cache_tool
  use_compiler_cache "$work"
  # compiled in the work folder, so that the cache sees the same paths each time
  printf '%s\n' "${files[@]}" | (cd "$work" && xargs -P "$(nproc)" -I{} sh -c \
    'exec "$@" -c "imgui/$0" -o "imgui-objects/$(basename "$0" .cpp).o"' {} \
    ${cache_tool:+"$cache_tool"} "${CXX:-c++}" -std=c++17 -O2 -fPIC -Iimgui -I"$sdl3_headers")
  local part=$imgui_prefix.part
  rm -rf "$part"
  mkdir -p "$part/lib" "$part/include/imgui"
  ar rcs "$part/lib/libimgui.a" "$objects"/*.o
  cp "$source"/imgui.h "$source"/imconfig.h "$source"/imgui_internal.h "$source"/imstb_*.h \
    "$source"/backends/imgui_impl_sdl3.h "$source"/backends/imgui_impl_sdlrenderer3.h \
    "$source"/LICENSE.txt "$part/include/imgui/"
  mv "$part" "$imgui_prefix"
}

build_libraries() {
  local wanted=()
  [ -f "$sdl3_prefix/lib/libSDL3.a" ] || wanted+=("libsdl3=$sdl3_version")
  [ -f "$imgui_prefix/lib/libimgui.a" ] || wanted+=("imgui=$imgui_version")
  [ ${#wanted[@]} -eq 0 ] && return

  mkdir -p "$cache"
  # one set-up at a time builds into the shared cache
  exec 9>"$cache/.lock"
  flock 9
  wanted=()
  [ -f "$sdl3_prefix/lib/libSDL3.a" ] || wanted+=("libsdl3=$sdl3_version")
  [ -f "$imgui_prefix/lib/libimgui.a" ] || wanted+=("imgui=$imgui_version")
  [ ${#wanted[@]} -eq 0 ] && return

  work=$(mktemp -d)
  imgui_job=""
  trap '[ -z "$imgui_job" ] || wait "$imgui_job" || true; rm -rf "$work"' EXIT
  echo "setup: building ${wanted[*]} into $cache"
  download_sources "$work" "${wanted[@]}"
  local sdl3_headers=$sdl3_prefix/include
  if [ ! -f "$sdl3_prefix/lib/libSDL3.a" ]; then
    check_pins "$work/src" libsdl3 "$sdl3_version"
    mkdir -p "$work/SDL3"
    tar -xf "$work/src/libsdl3_${sdl3_version%-*}.orig.tar.xz" -C "$work/SDL3" --strip-components=1
    sdl3_headers=$work/SDL3/include
  fi
  # Dear ImGui compiles while SDL3's configure, one try after another,
  # leaves processors free
  if [ ! -f "$imgui_prefix/lib/libimgui.a" ]; then
    check_pins "$work/src" imgui "$imgui_version"
    rm -rf "$imgui_prefix"
    build_imgui "$work" "$sdl3_headers" &
    imgui_job=$!
  fi
  if [ ! -f "$sdl3_prefix/lib/libSDL3.a" ]; then
    rm -rf "$sdl3_prefix"
    build_sdl3 "$work"
  fi
  if [ -n "$imgui_job" ]; then
    local job=$imgui_job
    imgui_job=""
    wait "$job" || { echo "setup: building Dear ImGui failed" >&2; return 1; }
  fi
  rm -rf "$work"
  trap - EXIT
}

install_packages
build_libraries
