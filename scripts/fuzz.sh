#!/usr/bin/env bash
# Builds the fuzzers with clang (address and undefined sanitizers on) and runs
# each for the given number of seconds (default 30). CI runs a short pass.
# For each target it prints the inputs run (libFuzzer's final count of
# executed units) and the corpus kept; each full log is in build-fuzz/logs/.
# A fuzzer that fails shows the end of its log and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORSKALA_FUZZ=ON -DVORSKALA_SANITIZE=address,undefined -DVORSKALA_TESTS=OFF -DVORSKALA_BENCH=OFF >/dev/null
# Only the fuzzers: the console model is what they exercise.
cmake --build build-fuzz --target fuzzers
mkdir -p build-fuzz/logs
failed=0
summary=()
for f in build-fuzz/*_fuzz; do
  name=$(basename "$f")
  corpus="build-fuzz/corpus/$name"
  log="build-fuzz/logs/$name.txt"
  mkdir -p "$corpus"
  before=$(find "$corpus" -type f | wc -l)
  echo "== $name for ${seconds}s"
  status=0
  "$f" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -1)
  rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -1)
  files=$(find "$corpus" -type f | wc -l)
  bytes=$(find "$corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  line="$name: ${runs:-?} inputs run (${rate:-?} a second), corpus $files inputs ($bytes bytes; $before before)"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    line+=", FAILED with status $status (log: $log)"
    failed=1
  fi
  echo "$line"
  summary+=("$line")
done
echo
echo "== fuzzing, ${seconds}s each"
printf '%s\n' "${summary[@]}"
exit "$failed"
