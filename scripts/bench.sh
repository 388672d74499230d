#!/usr/bin/env bash
# Builds a Release tree in build-bench/ and runs every benchmark, then prints
# the figures against their targets. Each program's own output is kept in
# build-bench/figures/. About four minutes; BENCH_JOBS sets the build's jobs
# (4 by default). With --table: only the table, from the figures kept.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-bench
out=$dir/figures
if [ "${1:-}" != "--table" ]; then
  scripts/setup.sh
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORSKALA_BENCH=ON -DVORSKALA_TESTS=ON >/dev/null
  cmake --build "$dir" -j "${BENCH_JOBS:-4}" >/dev/null
  mkdir -p "$out"
  b=$dir/bench
  game=$dir/vorskala

  echo "machine: $(nproc) cores, $(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1), Linux $(uname -r)"
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

  run() { # run NAME COMMAND...: the command's output to $out/NAME.txt and the screen
    local name=$1
    shift
    echo
    echo "== $name: $*"
    "$@" 2>&1 | tee "$out/$name.txt" || echo "$name: exit status $?" | tee -a "$out/$name.txt"
  }

  run render_bytes "$b/bench_render_bytes"
  run ncurses_bytes "$b/bench_ncurses_bytes"
  run ncurses_bytes_screen "$b/bench_ncurses_bytes" --term screen
  run wait_cpu "$b/bench_wait_cpu" --seconds 10 --binary "$game"
  run perf_wait_cpu "$b/bench_perf_wait_cpu" --seconds 10 --binary "$game"
  run sound_timing "$b/bench_sound_timing" null 3
  run sound_render "$b/bench_sound_render" --benchmark_min_time=0.5
  run perf_latency "$b/bench_perf_latency" --binary "$game"
  run perf_startup "$b/bench_perf_startup" --binary "$game"
  run perf_win "$b/bench_perf_win" 30
  run perf_clock "$b/bench_perf_clock"
  run soak "$b/bench_soak" 1000000
  run perf_soak "$b/bench_perf_soak" 1000000
  echo
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
fi

# ---- the table ----
# pick FILE REGEX: the first line of FILE matching REGEX
pick() { grep -m1 -E "$2" "$out/$1.txt" || true; }
# num LINE REGEX: what the group in REGEX matches in LINE (REGEX starting
# where no digit precedes)
num() { sed -nE "s#^(.*[^0-9.+-])?$2.*#\2#p" <<<"$1" | head -1; }
rows=()
row() { rows+=("$1|$2|$3|$4"); }
# met VALUE OP LIMIT
met() {
  if [ -z "$1" ]; then echo "?"; elif awk -v v="$1" -v l="$3" "BEGIN { exit !(v $2 l) }"; then echo yes; else echo "**no**"; fi
}

l=$(pick ncurses_bytes '^sent by the renderer')
r=$(num "$l" '= ([0-9.]+) x')
row "bytes sent / bytes of the changed cells, whole winning game" "≤ 1.15" "$r" "$(met "$r" '<=' 1.15)"
l=$(pick render_bytes '^bytes sent by the renderer')
r=$(num "$l" '\(([0-9.]+) x the changed')
row "… the same over the opening frames (name to inventory)" "≤ 1.15" "$r" "$(met "$r" '<=' 1.15)"
l=$(pick ncurses_bytes 'a pair for every colour')
r=$(num "$l" 'renderer / ncurses ([0-9.]+)')
row "renderer / ncurses (xterm-256color, a pair for every colour)" "≤ 1" "$r" "$(met "$r" '<=' 1)"
l=$(pick ncurses_bytes 'grey on black as pair 0')
r=$(num "$l" 'renderer / ncurses ([0-9.]+)')
row "renderer / ncurses (xterm-256color, grey on black as pair 0)" "≤ 1" "$r" "$(met "$r" '<=' 1)"
l=$(pick ncurses_bytes_screen 'grey on black as pair 0')
r=$(num "$l" 'renderer / ncurses ([0-9.]+)')
row "renderer / ncurses (TERM=screen, grey on black as pair 0)" "≤ 1" "$r" "$(met "$r" '<=' 1)"

r=$(grep -E 'prompt|pause' "$out/perf_wait_cpu.txt" | sed -nE 's/.*= ([0-9.]+) % of a core.*/\1/p' | sort -g | tail -1)
row "CPU, the game at its name prompt and in a 20 s pause, with and without a sound device (worst of 4, % of a core)" \
  "< 0.1" "$r" "$(met "$r" '<' 0.1)"
l=$(pick perf_clock 'with the win tune')
r=$(num "$l" '([0-9.]+) % over the [0-9.]+ s the tune')
row "CPU, the console while the win tune plays in the background" "< 0.1" "$r" "$(met "$r" '<' 0.1)"
l=$(pick perf_clock 'with the win tune')
r=$(num "$l" '= ([0-9.]+) % of a core over the pause')
row "… averaged over the win screen's 9 s pause" "< 0.1" "$r" "$(met "$r" '<' 0.1)"
l=$(pick sound_timing '^20 s of background')
r=$(num "$l" '\(([0-9.]+)% of one core')
row "CPU, 20 s of background music (speaker alone)" "< 0.1" "$r" "$(met "$r" '<' 0.1)"

l=$(pick perf_latency 'the game: every key')
r=$(num "$l" 'p99 ([0-9]+) us')
row "key to echo on a pty, p99 (µs; $(num "$l" '(p50 [0-9]+ us)'), $(num "$l" '(max [0-9]+ us)'))" "< 1000" "$r" "$(met "$r" '<' 1000)"

worst=$(grep -hE 'worst error|error [+-]' "$out/perf_clock.txt" | sed -nE 's/.*= ([0-9.]+) ticks.*/\1/p' | sort -g | tail -1)
row "pauses, delays and timers, worst error (ticks)" "≤ 1" "$worst" "$(met "$worst" '<=' 1)"
l=$(pick perf_clock 'timer of 59 s')
r=$(num "$l" '= ([0-9.]+) ticks')
row "… the 59 s countdown (ticks)" "≤ 1" "$r" "$(met "$r" '<=' 1)"
l=$(pick perf_clock 'seven tone')
r=$(num "$l" '= ([0-9.]+) ticks')
row "tones handed to the speaker after their tick (ticks)" "≤ 1" "$r" "$(met "$r" '<=' 1)"
late=$(awk '/stretch [2-7]:/ { k = $2 + 0; d = $4 - (k - 1) * 549.4505; if (d > m) m = d } END { printf "%.4f", m / 54.945 }' \
  "$out/perf_clock.txt")
row "tones sounding after their tick, worst of tones 2–7 (ticks)" "≤ 1" "$late" "$(met "$late" '<=' 1)"

l=$(pick perf_win 'through the harness')
r=$(num "$l" 'max ([0-9.]+) ms')
row "a whole winning game in virtual time, slowest of 30 (ms; $(num "$l" '(median [0-9.]+ ms)'))" "< 100" "$r" "$(met "$r" '<' 100)"

l=$(pick perf_startup 'as the machine has it')
r=$(num "$l" 'max ([0-9.]+) ms')
row "start-up to the name prompt, slowest of 100 (ms; $(num "$l" '(median [0-9.]+ ms)'))" "< 10" "$r" "$(met "$r" '<' 10)"

l=$(pick perf_soak '^growth')
r=$(num "$l" 'anonymous ([+-]?[0-9]+) KiB, heap [+-]?[0-9]+ bytes; 10')
row "memory growth, one transfer to a million: anonymous (KiB)" "≤ 64" "$r" "$(met "$r" '<=' 64)"
r=$(num "$l" 'first to end: resident ([+-]?[0-9]+) KiB')
row "… resident, for comparison: the code of every place paged in counts too (KiB)" "—" "$r" "—"
r=$(num "$l" '10 000 to end: resident ([+-]?[0-9]+) KiB')
row "… resident from the 10 000th transfer to the millionth (KiB)" "≤ 64" "$r" "$(met "$r" '<=' 64)"
l=$(pick soak 'growth')
r=$(num "$l" 'growth ([+-]?[0-9]+) KiB')
row "… resident through the harness (bench_soak), for comparison (KiB)" "—" "$r" "—"

echo
echo "| figure | target | measured | met |"
echo "|---|---|---|---|"
for x in "${rows[@]}"; do
  IFS='|' read -r a t m k <<<"$x"
  echo "| $a | $t | $m | $k |"
done
