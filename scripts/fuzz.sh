#!/usr/bin/env bash
# Builds the named libFuzzer targets in the sanitizer build (clang 16,
# AddressSanitizer and UndefinedBehaviorSanitizer, build-sanitize/: see
# scripts/sanitize_build.sh) and runs each for SECONDS from its
# seed corpus: the folder tests/<area>/corpus/NAME when there is one, and the
# files its seed generator writes (a target with neither is refused); as many
# targets at once as there are processors. Exits non-zero on any crash or
# report.
#   scripts/fuzz.sh SECONDS NAME...   (NAME as given to kbx2_fuzz_target)
#   KBX2_FUZZ_PLAN=1 scripts/fuzz.sh SECONDS NAME...   (the targets it would build)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS NAME..." >&2
  exit 2
fi
seconds=$1
shift
names=("$@")
source scripts/sanitize_build.sh
out=$sanitize_build

cmake -S . -B "$out" -G Ninja "${sanitize_options[@]}" >/dev/null

# only the fuzzers and their seed generators, not the whole tree (the list
# is taken whole first: a grep that stops early would kill ninja mid-write,
# and pipefail would count that as no generator)
known=$(ninja -C "$out" -t targets all)
has_generator() { [[ $'\n'$known == *$'\n'"fuzz_$1_seeds:"* ]]; }
corpus_folders() { find tests -type d -path "*/corpus/$1"; }
targets=()
for name in "${names[@]}"; do
  targets+=("fuzz_$name")
  if has_generator "$name"; then
    targets+=("fuzz_${name}_seeds")
  elif [ -z "$(corpus_folders "$name")" ]; then
    echo "fuzz.sh: $name has no seeds (a folder corpus/$name or a generator fuzz_${name}_seeds)" >&2
    exit 1
  fi
done
# KBX2_FUZZ_PLAN=1: only say what would be built
if [ -n "${KBX2_FUZZ_PLAN:-}" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
cmake --build "$out" --target "${targets[@]}"

export UBSAN_OPTIONS=print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}

# one target on each processor at a time; each one's output is kept and
# printed whole when all have run
runs=$out/fuzz
logs=$runs/logs
rm -rf "$logs"
mkdir -p "$logs" "$runs/artifacts"
fuzz_one() {
  local name=$1 work=$runs/corpus/$1
  rm -rf "$work"
  mkdir -p "$work"
  local seeds=()
  while IFS= read -r folder; do
    seeds+=("$folder")
  done < <(corpus_folders "$name")
  if [ -x "$out/fuzz/fuzz_${name}_seeds" ]; then
    mkdir -p "$runs/seeds/$name"
    rm -f "$runs/seeds/$name"/*
    "$out/fuzz/fuzz_${name}_seeds" "$runs/seeds/$name" || return 1
    seeds+=("$runs/seeds/$name")
  fi
  echo "fuzz.sh: $name for $seconds s"
  # new inputs go to the first folder; the seed folders are only read
  "$out/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$runs/artifacts/$name-" -print_final_stats=1 "$work" ${seeds[@]+"${seeds[@]}"}
}
at_once=$(nproc)
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do
    wait -n || true
  done
  ( fuzz_one "$name" >"$logs/$name.log" 2>&1 || touch "$logs/$name.failed" ) &
done
wait

failed=()
for name in "${names[@]}"; do
  cat "$logs/$name.log"
  if [ -e "$logs/$name.failed" ]; then
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]} (inputs in $runs/artifacts/)" >&2
  exit 1
fi
