#!/bin/sh
# Translates a synthetic ROM set the way a player translates theirs: makes the
# set from the extraction test's small programs, configures a separate build
# with -DMTOV_ROM_SET and builds the `generated` library from it.
# Usage: scripts/translate_check.sh [BUILD] [CHECK_BUILD]
#   BUILD: a configured build of this tree (default build); CHECK_BUILD: the
#   build made here (default build-translate).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
check=${2:-$root/build-translate}

ninja -C "$build" make_synthetic_set extract_m68k_program extract_z80_program
work=$check/synthetic
rm -rf "$work"
set_path=$("$build/tools/make_synthetic_set/make_synthetic_set" --out "$work" \
  --program "$build/tests/extract/extract_m68k_program.bin" \
  --z80 "$build/tests/extract/extract_z80_program.bin")

cmake -S "$root" -B "$check" -G Ninja -DMTOV_ROM_SET="$set_path" >/dev/null
ninja -C "$check" -j3 generated

# the tables must hold translated code: the reset routine and the z80's at 0
grep -q 'fn_000100' "$check"/generated/generated/m68k_table.cpp
grep -q 'zfn_0000' "$check"/generated/generated/z80_table.cpp
echo "translate_check: the synthetic set translated into $check"
