#!/bin/sh
# The WAV dump as sox reads it: 24,038 samples a second, 16 bits, stereo,
# as long as the frames that made it, and not silent.
# Usage: wav_sox_test.sh PROGRAM SET WORK
set -eu
program=$1
set_path=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
wav=$work/sound.wav
"$program" --rom "$set_path" --headless --frames 300 --audio-dump "$wav"
test "$(sox --i -r "$wav")" = 24038
test "$(sox --i -b "$wav")" = 16
test "$(sox --i -c "$wav")" = 2
# 300 frames at 24,038 / 59.64 samples a frame
samples=$(sox --i -s "$wav")
test "$samples" -gt 120000 && test "$samples" -lt 122000
loudest=$(sox "$wav" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p')
awk -v loudest="$loudest" 'BEGIN { exit !(loudest > 0.05) }'
rm -rf "$work"
