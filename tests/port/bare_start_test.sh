#!/bin/sh
# Started with no arguments, the game program starts the launcher beside it
# (a copy of the program and a stand-in launcher that notes its arguments),
# with "--play" exactly when launcher.ini names a ROM set, and exits 0; with
# no launcher there it tries the set "rom" and fails with the launcher
# sentence. No display: no message box.
# Usage: bare_start_test.sh PROGRAM WORK
set -eu
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin" "$work/data/Murkel Tovrin" "$work/cwd"
cp "$program" "$work/bin/murkel_tovrin"
cat > "$work/bin/murkel_tovrin-launcher" <<LAUNCHER
#!/bin/sh
echo "[\$*]" > "$work/launched.tmp"
mv "$work/launched.tmp" "$work/launched"
LAUNCHER
chmod +x "$work/bin/murkel_tovrin-launcher"
ini="$work/data/Murkel Tovrin/launcher.ini"

bare() {
  (cd "$work/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data" \
    timeout 20 "$work/bin/murkel_tovrin" 2>"$work/err")
}

# the launcher runs on its own: wait for its note (ten seconds at the most)
launched_with() {
  rm -f "$work/launched"
  bare
  i=0
  while [ ! -f "$work/launched" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  if [ "$(cat "$work/launched")" != "$1" ]; then
    echo "bare start: the launcher got $(cat "$work/launched"), not $1" >&2
    exit 1
  fi
}

printf '[game]\nrom=/games/mtovj.zip\n' > "$ini"
launched_with "[--play]"
printf '[game]\nrom=\n' > "$ini"
launched_with "[]"
rm "$ini"
launched_with "[]"
# what is no readable file reads as none, at once
mkdir "$ini"
launched_with "[]"
rmdir "$ini"
mkfifo "$ini"
launched_with "[]"
rm "$ini"

rm "$work/bin/murkel_tovrin-launcher"
status=0
bare || status=$?
test $status -eq 1
expected="Murkel Tovrin: there is no rom

Start the game with its launcher (murkel_tovrin-launcher), which passes it your ROM set."
if [ "$(cat "$work/err")" != "$expected" ]; then
  echo "bare start without a launcher said:" >&2
  cat "$work/err" >&2
  exit 1
fi
rm -rf "$work"
