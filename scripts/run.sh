#!/usr/bin/env bash
# Sets up the machine, builds the game program and its launcher and starts it.
#   scripts/run.sh                        the game program bare: it hands over
#                                         to the launcher (its window, or the
#                                         game at once once a set is chosen)
#   scripts/run.sh --rom PATH [options]   the game on your ROM set, keeping its
#                                         settings, EEPROM and save states in the
#                                         launcher's data folder (a word the
#                                         program does not know, --help say,
#                                         makes it list its options)
#   scripts/run.sh --demo                 the stand-in set in the window, with
#                                         sound, until it is closed
#   scripts/run.sh --demo --headless      the stand-in set: 600 frames with
#                                         made-up input, pictures, sound, speed
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# once: later builds configure again by themselves when a CMake file changes
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
program=build/bin/murkel_tovrin

if [ "${1:-}" = "--demo" ] && [ "${2:-}" != "--headless" ]; then
  cmake --build build --target murkel_tovrin stand_in_zip
  # the windowed demo keeps its settings, EEPROM and states from run to run
  out=build/demo/window
  mkdir -p "$out"
  exec "$program" --rom build/stand_in/mtovj.zip --eeprom "$out/eeprom.bin" --settings "$out/settings.ini"
fi

if [ "${1:-}" = "--demo" ]; then
  cmake --build build --target murkel_tovrin stand_in_zip
  out=build/demo/headless
  rm -rf "$out"
  mkdir -p "$out"
  "$program" --rom build/stand_in/mtovj.zip --headless --frames 600 --auto 1 \
    --shot-every 120:"$out/shot_" --audio-dump "$out/demo.wav" --eeprom "$out/eeprom.bin" --stats
  echo "demo: pictures in $out/shot_000120.png to shot_000600.png, sound in $out/demo.wav"
  exit 0
fi

cmake --build build --target murkel_tovrin murkel_tovrin-launcher
if [ $# -eq 0 ]; then
  exec "$program"  # bare: the launcher decides
fi
# the files the launcher gives the game, in its data folder (the options
# given here come after, so they win)
data=${MURKEL_TOVRIN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Murkel Tovrin}
case $data in /*) ;; *) data=$caller/$data ;; esac
mkdir -p "$data/saves"
exec "$program" --eeprom "$data/saves/eeprom.bin" --settings "$data/settings.ini" "$@"
