#!/bin/sh
# Translates ROM sets the way a player translates theirs: runs a set once to
# record the places its code reaches by computed jumps, then configures a
# separate build with -DMTOV_ROM_SET and those entry files and builds the
# game program there. Its translated run must hash the same as the
# interpreter run block by block, and show the same pictures as the
# interpreter run an instruction at a time (which takes interrupts between
# any two instructions, not only where blocks end, so its timing differs),
# frame for frame, with almost nothing left to the interpreter. Two sets:
# the stand-in set (the board's test program, translated without hook sites:
# none of the game's lie in it), and the stand-in game (a program laid out
# like the game, with a routine at each of the game's hook sites, which its
# translated build is made with as a player's is), run with widescreen on.
# The second set is translated in the first one's build, configured again:
# only the translated code is compiled anew, as when a player translates
# another set in the build they have.
# Usage: scripts/translate_check.sh [BUILD] [CHECK_BUILD]
#   BUILD: a configured build of this tree (default build); CHECK_BUILD: the
#   build made here for the two sets (default build-translate).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
check=${2:-$root/build-translate}
frames=600

ninja -C "$build" murkel_tovrin stand_in_zip stand_in_game_zip

# check NAME SET CHECK_BUILD RESET HOOKS [OPTION...]: RESET is the 68000's
# reset routine, which the tables must hold; HOOKS the hook-site file (empty:
# the game program's); the options go to every run
check() {
  name=$1 set_path=$2 into=$3 reset=$4 hooks=$5
  shift 5
  work=$into/stand_in
  rm -rf "$work"
  mkdir -p "$work"

  # the entries: a run of the untranslated program with made-up input
  "$build/bin/murkel_tovrin" --rom "$set_path" --headless --frames $frames --auto 1 "$@" \
    --record-entries "$work/entries" 2>"$work/record.log"
  cat "$work/record.log"

  cmake -S "$root" -B "$into" -G Ninja -DMTOV_ROM_SET="$set_path" -DMTOV_HOOKS="$hooks" \
    -DMTOV_ENTRIES="$work/entries" -DMTOV_Z80_ENTRIES="$work/entries.z80" >/dev/null
  ninja -C "$into" -j3 murkel_tovrin

  # the tables must hold translated code: the reset routine and the Z80's at 0
  grep -q "fn_$reset" "$into"/generated/generated/m68k_table.cpp
  grep -q 'zfn_0000' "$into"/generated/generated/z80_table.cpp

  run() {
    "$into/bin/murkel_tovrin" --rom "$set_path" --headless --frames $frames --auto 1 "$@"
  }
  run "$@" --cpu native --hash-log "$work/native.log" --stats 2>"$work/native.stats"
  cat "$work/native.stats"
  run "$@" --cpu blocks --hash-log "$work/blocks.log"
  run "$@" --cpu native --hash-log "$work/native.pictures" --hash-picture
  run "$@" --cpu interp --hash-log "$work/interp.pictures" --hash-picture
  for pair in "native.log blocks.log" "native.pictures interp.pictures"; do
    set -- $pair
    if ! cmp -s "$work/$1" "$work/$2"; then
      echo "translate_check: $name: $1 and $2 differ:" >&2
      cmp "$work/$1" "$work/$2" >&2 || true
      exit 1
    fi
  done
  # "... (about N% of the run)": the interpreted share must be below 1%
  share=$(sed -n 's/.*(about \([0-9.]*\)% of the run)/\1/p' "$work/native.stats")
  if [ -z "$share" ] || ! awk -v share="$share" 'BEGIN { exit !(share < 1) }'; then
    echo "translate_check: $name: the translated run interpreted ${share:-?}% of its time" >&2
    exit 1
  fi
  echo "translate_check: $name translated into $into; $frames frames the same translated and interpreted; ${share}% interpreted"
}

mkdir -p "$check"
: >"$check/no_hook_sites"
check "the stand-in set" "$build/stand_in/mtovj.zip" "$check" 000100 "$check/no_hook_sites"
check "the stand-in game" "$build/stand_in_game/mtovj.zip" "$check" 300000 "" --features widescreen

# the stand-in game's routines at the game's hook sites start blocks that
# call the hook table
if ! grep -q 'RunHook(m, 0x01DFC0u)' "$check"/generated/generated/m68k_code_*.cpp; then
  echo "translate_check: the stand-in game was not translated with the game's hook sites" >&2
  exit 1
fi
