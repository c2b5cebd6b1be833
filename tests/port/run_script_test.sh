#!/usr/bin/env bash
# scripts/run.sh in a checkout of its own, with the set-up, cmake and the
# game program standing in: what it starts the game with, where the files
# go, when it configures, and what the demo's two runs keep.
#   run_script_test.sh SOURCE_FOLDER
set -u
source_folder=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "run_script_test.sh: $*" >&2
  exit 1
}

checkout=$work/checkout
mkdir -p "$checkout/scripts" "$checkout/build/bin" "$work/bin" "$work/home"
cp "$source_folder/scripts/run.sh" "$checkout/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$checkout/scripts/setup.sh"
# cmake notes each call; a configure writes build.ninja as the real one does
cat >"$work/bin/cmake" <<EOF
#!/bin/sh
echo "\$*" >>"$work/cmake.log"
case "\$*" in -S*) touch build/build.ninja ;; esac
EOF
# the game program notes its arguments, one a line, and its folder
cat >"$checkout/build/bin/murkel_tovrin" <<EOF
#!/bin/sh
pwd >"$work/game.log"
for a in "\$@"; do echo "\$a" >>"$work/game.log"; done
EOF
chmod +x "$work/bin/cmake" "$checkout/build/bin/murkel_tovrin"

run() {
  rm -f "$work/game.log" "$work/cmake.log"
  (cd "$work" && env -u MURKEL_TOVRIN_HOME -u XDG_DATA_HOME HOME="$work/home" PATH="$work/bin:$PATH" \
    bash "$checkout/scripts/run.sh" "$@") >/dev/null || fail "run.sh $*: status $?"
}
arguments() { tail -n +2 "$work/game.log" | tr '\n' ' '; }

# --rom: the launcher's data folder, with the options given last
data="$work/home/.local/share/Murkel Tovrin"
run --rom set.zip --mute
[ "$(head -n 1 "$work/game.log")" = "$checkout" ] || fail "the game runs in $(head -n 1 "$work/game.log")"
expected="--eeprom $data/saves/eeprom.bin --settings $data/settings.ini --rom set.zip --mute "
[ "$(arguments)" = "$expected" ] || fail "--rom gives: $(arguments)"
[ -d "$data/saves" ] || fail "no saves folder"
grep -q '^-S' "$work/cmake.log" || fail "a first run does not configure"

# configured once: later runs only build
run --rom set.zip
grep -q '^-S' "$work/cmake.log" && fail "configured again"

# MURKEL_TOVRIN_HOME moves the data folder, a relative one from where run.sh was started
rm -f "$work/game.log"
(cd "$work" && MURKEL_TOVRIN_HOME=mine HOME="$work/home" PATH="$work/bin:$PATH" \
  bash "$checkout/scripts/run.sh" --rom set.zip) >/dev/null || fail "status $?"
[ "$(arguments)" = "--eeprom $work/mine/saves/eeprom.bin --settings $work/mine/settings.ini --rom set.zip " ] ||
  fail "MURKEL_TOVRIN_HOME gives: $(arguments)"

# bare: no argument at all, so the program hands over to the launcher
run
[ -z "$(arguments)" ] || fail "a bare start passes: $(arguments)"

# the demos: each its own folder; the headless one clears only its own
run --demo
[ "$(arguments)" = "--rom build/stand_in/mtovj.zip --eeprom build/demo/window/eeprom.bin --settings build/demo/window/settings.ini " ] ||
  fail "the windowed demo gives: $(arguments)"
echo kept >"$checkout/build/demo/window/eeprom.bin"
mkdir -p "$checkout/build/demo/headless" && echo old >"$checkout/build/demo/headless/old"
run --demo --headless
[ -f "$checkout/build/demo/window/eeprom.bin" ] || fail "the headless demo removed the windowed demo's EEPROM"
[ -f "$checkout/build/demo/headless/old" ] && fail "the headless demo kept an old file"
arguments | grep -q -- "--eeprom build/demo/headless/eeprom.bin" || fail "the headless demo gives: $(arguments)"
echo "run.sh: the data folder, one configure, the bare start and both demos as they should be"
