#!/bin/sh
# Compares this build's board benchmarks with another build's (of an
# earlier commit, say), in interleaved rounds on one processor, so that a
# change in the machine's load falls on both: bench_board (which runs the
# other build's in its own rounds and prints the ratios), bench_video,
# bench_qsound, and bench_z80's figures (its interpreter on the flat memory
# and on the board's own bus, which it compares in one run). For every
# figure: the best and the median round of each build and their ratio,
# the other build's time over this one's (above 1: this build is faster).
# Usage: scripts/bench_against.sh OTHER_BUILD [BUILD [ROUNDS [CPU]]]
#   OTHER_BUILD, BUILD: build folders (BUILD defaults to build); ROUNDS
#   defaults to 7, CPU (the processor everything is pinned to) to 2.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
other=${1:?usage: scripts/bench_against.sh OTHER_BUILD [BUILD [ROUNDS [CPU]]]}
this=${2:-$root/build}
rounds=${3:-7}
cpu=${4:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin() { taskset -c "$cpu" "$@"; }

echo "bench_board, $rounds rounds:"
pin "$this/tools/bench_board/bench_board" 600 "$rounds" --against "$other/tools/bench_board/bench_board" |
  sed -n '1,/^where/p' | sed '$d'

# one line of figures (milliseconds) a round and build, in the order the
# benchmarks print them
for round in $(seq "$rounds"); do
  for build in other this; do
    eval dir=\$$build
    pin "$dir/tools/bench_video/bench_video" 100 |
      awk '/ms a frame/ { for (i = 1; i <= NF; i++) if ($(i + 1) == "ms" && $(i + 2) == "a") printf "%s ", $i } END { print "" }' \
        >>"$work/video.$build"
    pin "$dir/tools/bench_qsound/bench_qsound" |
      awk '/ms,/ { for (i = 1; i <= NF; i++) if ($(i + 1) == "ms,") printf "%s ", $i } END { print "" }' \
        >>"$work/qsound.$build"
  done
done

# best and median of each column of both files, and the ratio of the other
# build's to this one's
compare() {
  awk -v names="$2" '
    FNR == 1 { file++ }
    { for (i = 1; i <= NF; i++) { v[file, i, FNR] = $i; if (i > cols) cols = i } rows[file] = FNR }
    function sorted(f, i,   n, k, j, t, a) {
      n = rows[f]
      for (k = 1; k <= n; k++) a[k] = v[f, i, k]
      for (k = 2; k <= n; k++) for (j = k; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      best[f] = a[1]
      median[f] = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      split(names, label, ";")
      printf "%-34s %9s %9s %9s %9s %8s %8s\n", "", "other", "", "this", "", "ratio", ""
      printf "%-34s %9s %9s %9s %9s %8s %8s\n", "milliseconds", "best", "median", "best", "median", "best", "median"
      for (i = 1; i <= cols; i++) {
        sorted(1, i); sorted(2, i)
        if (best[1] == "" || best[2] == "") {  # a figure one build does not print
          printf "%-34s %9s %9s %9s %9s\n", label[i], best[1] == "" ? "-" : best[1], "", best[2] == "" ? "-" : best[2], ""
          continue
        }
        printf "%-34s %9.3f %9.3f %9.3f %9.3f %7.2fx %7.2fx\n", label[i], best[1], median[1], best[2], median[2],
               best[1] / best[2], median[1] / median[2]
      }
    }' "$work/$1.other" "$work/$1.this"
}
echo
echo "bench_video, $rounds rounds (each the mean of 100 frames):"
compare video "16x16 objects, plain;16x16 objects, wide;16x16 objects, marking;three tile layers alone;16x16 objects alone;32x32 objects, plain;32x32 objects, wide;one 16x16 layer, 8 objects"
echo
echo "bench_qsound, $rounds rounds (each the fastest of its 5):"
compare qsound "16 voices, 10 s of sound;1 voice of 16, 10 s of sound"
echo
echo "bench_z80 (this build):"
pin "$this/tools/bench_z80/bench_z80" "$this/tests/z80/z80_workload.bin"
