#!/usr/bin/env bash
# Builds and runs every form program: all 65,536 68000 first words in 64
# programs of 1024, and every Z80 form. Prints each differing run and the
# figures of each program; exits 1 when any run differs.
#   tools/recomp_forms/run_all.sh [BUILD_FOLDER] [JOBS]
# Compiling the 64 programs takes a while: run it under taskset on a shared
# machine.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
jobs=${2:-4}
cmake -S . -B "$build" -G Ninja > /dev/null || exit 1
forms="$build/tools/recomp_forms"
status=0
for batch in 0 8 16 24 32 40 48 56; do
  targets=()
  for chunk in $(seq "$batch" $((batch + 7))); do targets+=(recomp_forms_m68k_$chunk); done
  cmake --build "$build" -j "$jobs" --target "${targets[@]}" > /dev/null || { echo "build of ${targets[*]} failed"; exit 1; }
  for chunk in $(seq "$batch" $((batch + 7))); do
    "$forms/recomp_forms_m68k_$chunk" m68k all $((chunk * 1024)) 1024 "$forms/recomp_forms_m68k_${chunk}_forms/m68k.bin" 2>/dev/null || status=1
  done
done
cmake --build "$build" -j "$jobs" --target recomp_forms_z80 > /dev/null || { echo "build of recomp_forms_z80 failed"; exit 1; }
"$forms/recomp_forms_z80" z80 "$forms/recomp_forms_z80_forms/z80.bin" || status=1
exit $status
