#!/usr/bin/env bash
# Fuzzes the ROM-set reader's zip reading with libFuzzer (clang 14, with
# AddressSanitizer and UndefinedBehaviorSanitizer) for a bounded time, from a
# small seed corpus made on the fly. Exits non-zero on any crash or report.
#   scripts/fuzz_zip.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
out=build-fuzz
rm -rf "$out/corpus"
mkdir -p "$out/corpus"

cxx=clang++-14
command -v "$cxx" >/dev/null || cxx=clang++
sanitize=(-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
"$cxx" -std=c++20 -O1 -g -I. "${sanitize[@]}" \
  tests/rom/fuzz_zip.cpp core/rom/zip.cpp core/rom/rom_set.cpp core/rom/rom_list.cpp \
  -lz -o "$out/fuzz_zip"
"$cxx" -std=c++20 -O1 -I. tests/rom/fuzz_zip_seeds.cpp tools/make_synthetic_set/zip_writer.cpp \
  -lz -o "$out/fuzz_zip_seeds"
"$out/fuzz_zip_seeds" "$out/corpus"

"$out/fuzz_zip" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus"
