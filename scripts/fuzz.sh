#!/usr/bin/env bash
# Builds the fuzzers with clang (address and undefined sanitizers on) and runs
# each for the given number of seconds (default 30). CI runs a short pass.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORSKALA_FUZZ=ON -DVORSKALA_SANITIZE=address,undefined -DVORSKALA_TESTS=OFF -DVORSKALA_BENCH=OFF >/dev/null
# Only the fuzzers: the console model is what they exercise.
cmake --build build-fuzz --target fuzzers
for f in build-fuzz/*_fuzz; do
  corpus="build-fuzz/corpus/$(basename "$f")"
  mkdir -p "$corpus"
  echo "== $(basename "$f") for ${seconds}s"
  "$f" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus" 2>&1 | tail -n 4
done
