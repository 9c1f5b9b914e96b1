#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on the whole
# tree) and runs each over its seed corpus, then a short fuzzing run from a fixed seed, so that no target
# stops compiling or breaks on its own seeds unseen. Run by the test command; the long runs are in
# fuzz/README.md. New inputs go to a temporary folder, never into fuzz/corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh" clang libclang-rt-14-dev || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DQUENLITH_FUZZ=ON -DQUENLITH_SANITIZE=ON -DQUENLITH_TESTS=OFF \
  -DQUENLITH_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz -j "$jobs"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets that keep one window for the whole run look for leaks themselves (fuzz/README.md).
declare -A options=([fuzz_parse_line]=-detect_leaks=0 [fuzz_read_line]=-detect_leaks=0
  [fuzz_append_output]=-detect_leaks=0)
for corpus in "$root"/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  mkdir -p "$scratch/$target"
  echo "fuzz: $target"
  # Every seed once, then 2,000 inputs from seed 1 (at most 30 seconds).
  (cd "$scratch" && "$build/fuzz/$target" ${options[$target]:-} -seed=1 -runs=2000 -max_total_time=30 \
    -print_final_stats=0 "$scratch/$target" "$corpus" 2>"$scratch/$target.log") || {
    tail -n 40 "$scratch/$target.log" >&2
    echo "fuzz: $target failed" >&2
    exit 1
  }
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$scratch/$target.log" | sed 's/^/  /' || true
done
