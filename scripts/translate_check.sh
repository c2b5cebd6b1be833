#!/bin/sh
# Translates a ROM set the way a player translates theirs: runs the stand-in
# set once to record the places its code reaches by computed jumps, then
# configures a separate build with -DMTOV_ROM_SET and those entry files and
# builds the game program there. Its translated run must hash the same as the
# interpreter run block by block, and show the same pictures as the
# interpreter run an instruction at a time (which takes interrupts between
# any two instructions, not only where blocks end, so its timing differs),
# frame for frame, with almost nothing left to the interpreter.
# Usage: scripts/translate_check.sh [BUILD] [CHECK_BUILD]
#   BUILD: a configured build of this tree (default build); CHECK_BUILD: the
#   build made here (default build-translate).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
check=${2:-$root/build-translate}
frames=600

ninja -C "$build" murkel_tovrin stand_in_zip
set_path=$build/stand_in/mtovj.zip
work=$check/stand_in
rm -rf "$work"
mkdir -p "$work"

# the entries: a run of the untranslated program with made-up input
"$build/bin/murkel_tovrin" --rom "$set_path" --headless --frames $frames --auto 1 \
  --record-entries "$work/entries" 2>"$work/record.log"
cat "$work/record.log"

cmake -S "$root" -B "$check" -G Ninja -DMTOV_ROM_SET="$set_path" \
  -DMTOV_ENTRIES="$work/entries" -DMTOV_Z80_ENTRIES="$work/entries.z80" >/dev/null
ninja -C "$check" -j3 murkel_tovrin

# the tables must hold translated code: the reset routine and the Z80's at 0
grep -q 'fn_000100' "$check"/generated/generated/m68k_table.cpp
grep -q 'zfn_0000' "$check"/generated/generated/z80_table.cpp

run() {
  "$check/bin/murkel_tovrin" --rom "$set_path" --headless --frames $frames --auto 1 --cpu "$@"
}
run native --hash-log "$work/native.log" --stats 2>"$work/native.stats"
cat "$work/native.stats"
run blocks --hash-log "$work/blocks.log"
run native --hash-log "$work/native.pictures" --hash-picture
run interp --hash-log "$work/interp.pictures" --hash-picture
for pair in "native.log blocks.log" "native.pictures interp.pictures"; do
  set -- $pair
  if ! cmp -s "$work/$1" "$work/$2"; then
    echo "translate_check: $1 and $2 differ:" >&2
    cmp "$work/$1" "$work/$2" >&2 || true
    exit 1
  fi
done
# "... (about N% of the run)": the interpreted share must be below 1%
share=$(sed -n 's/.*(about \([0-9.]*\)% of the run)/\1/p' "$work/native.stats")
if [ -z "$share" ] || ! awk -v share="$share" 'BEGIN { exit !(share < 1) }'; then
  echo "translate_check: the translated run interpreted ${share:-?}% of its time" >&2
  exit 1
fi
echo "translate_check: the stand-in set translated into $check; $frames frames the same translated and interpreted; ${share}% interpreted"
