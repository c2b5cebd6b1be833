#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
#   scripts/test.sh             optimized build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UBSan build (clang) in
#                               build-sanitize/, with the fuzzers
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
options=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  source scripts/sanitize_build.sh
  build=$sanitize_build
  options=("${sanitize_options[@]}")
fi

bash scripts/setup.sh
set_up=$SECONDS
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
built=$SECONDS
# a test that hangs (a window waiting for a click, say) fails after five
# minutes instead of holding the run up; the longest take seconds. Twice as
# many tests at once as processors: the window tests spend much of their
# time waiting (on the virtual display's start, on paced frames, on keys
# sent from outside), and a test that waits leaves its processor to another.
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(($(nproc) * 2))"
echo "$build: set-up $set_up s, build $((built - set_up)) s, tests $((SECONDS - built)) s"
