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
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORSKALA_BENCH=ON -DBUILD_TESTING=ON >/dev/null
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
  run perf_wakeups "$b/bench_perf_wakeups"
  run perf_latency "$b/bench_perf_latency" --binary "$game"
  run perf_startup "$b/bench_perf_startup" --binary "$game"
  [ -x "$b/bench_first_note" ] && run first_note "$b/bench_first_note"
  run perf_win "$b/bench_perf_win" 30
  run journal "$b/bench_journal" --binary "$game" --runs 50
  echo
  echo "== win_test: $dir/tests/vorskala_tests --gtest_filter='WinningGame.*' --gtest_repeat=30"
  "$dir/tests/vorskala_tests" --gtest_filter='WinningGame.*' --gtest_repeat=30 >"$out/win_test.txt" 2>&1 || true
  grep -E '^\[ +OK \] WinningGame' "$out/win_test.txt" | sed -E 's/.*\(([0-9]+) ms\)/\1/' | sort -n |
    awk '{ v[NR] = $1 } END { printf "the winning game test, %d runs: median %d ms, max %d ms\n", NR, v[int((NR + 1) / 2)], v[NR] }' |
    tee -a "$out/win_test.txt"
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
# met VALUE OP LIMIT: yes, **no**, or ? where nothing was measured
met() {
  if [ -z "$1" ]; then echo "?"; elif awk -v v="$1" -v l="$3" "BEGIN { exit !(v $2 l) }"; then echo yes; else echo "**no**"; fi
}
rows=()
# row LABEL TARGET VALUE OP LIMIT [MORE]: a row of the table, MORE after the value
row() { rows+=("$1|$2|$3${6:+ ($6)}|$([ "$4" = - ] && echo — || met "$3" "$4" "$5")"); }
# fig FILE LINE-REGEX NUMBER-REGEX LABEL TARGET OP LIMIT [MORE-REGEX...]:
# the number on the first line of FILE that matches, against the target
fig() {
  local l v more="" x
  l=$(pick "$1" "$2")
  v=$(num "$l" "$3")
  for x in "${@:8}"; do more+="${more:+, }$(num "$l" "$x")"; done
  row "$4" "$5" "$v" "$6" "$7" "$more"
}

# The bytes against the cells a player can tell apart; every changed cell second.
look='= ([0-9.]+) x the cells that look different'
every='\(([0-9.]+ x every changed cell)'
fig ncurses_bytes '^sent by the renderer' "$look" \
  "bytes sent / bytes of the cells that look different, whole winning game (xterm-256color: erasing), the terminal's 16 colours" "≤ 1.15" '<=' 1.15 "$every"
fig ncurses_bytes '^\.\.\. in the 256-colour palette' "$look" \
  "… the same in the 256-colour palette" "≤ 1.15" '<=' 1.15
fig ncurses_bytes '^\.\.\. in direct colour' "$look" \
  "… the same in direct colour" "≤ 1.15" '<=' 1.15
fig ncurses_bytes_screen '^sent by the renderer' "$look" \
  "… where blanks are written as spaces (screen, tmux), the terminal's 16 colours" "≤ 1.25" '<=' 1.25 "$every"
fig ncurses_bytes_screen '^lower bound' "$look" \
  "… the lower bound there (bench/perf_frames.h)" "—" - -
fig ncurses_bytes_screen '^\.\.\. in the 256-colour palette' "$look" \
  "… the same in the 256-colour palette" "≤ 1.25" '<=' 1.25
fig ncurses_bytes_screen '^\.\.\. in direct colour' "$look" \
  "… the same in direct colour" "≤ 1.25" '<=' 1.25
fig render_bytes '^\.\.\. where erasing paints' "$look" \
  "… the same over the opening frames (name to inventory), erasing" "≤ 1.15" '<=' 1.15 "$every"
fig render_bytes '^bytes sent by the renderer, blanks as spaces' "$look" \
  "… the same over the opening frames, blanks written as spaces" "≤ 1.15" '<=' 1.15 "$every"
fig ncurses_bytes 'a pair for every colour' 'renderer / ncurses ([0-9.]+)' \
  "renderer / ncurses (xterm-256color, a pair for every colour)" "≤ 1" '<=' 1
fig ncurses_bytes 'grey on black as pair 0' 'renderer / ncurses ([0-9.]+)' \
  "renderer / ncurses (xterm-256color, grey on black as pair 0)" "≤ 1" '<=' 1
fig ncurses_bytes_screen 'grey on black as pair 0' 'renderer / ncurses ([0-9.]+)' \
  "renderer / ncurses (TERM=screen: 8 colours and bold, 64 pairs, grey on black as pair 0)" "≤ 1" '<=' 1

r=$(grep -E 'prompt|pause' "$out/perf_wait_cpu.txt" | sed -nE 's/.*= ([0-9.]+) % of a core.*/\1/p' | sort -g | tail -1)
row "CPU, the game at its name prompt and in a 20 s pause, with and without a sound device (worst of 4, % of a core)" \
  "< 0.1" "$r" '<' 0.1
fig perf_clock 'with the win tune' '([0-9.]+) % over the [0-9.]+ s the tune' \
  "CPU, the console while the win tune plays in the background" "< 0.1" '<' 0.1
fig perf_clock 'with the win tune' '= ([0-9.]+) % of a core over the pause' \
  "… averaged over the win screen's 9 s pause" "< 0.1" '<' 0.1
fig sound_timing '^20 s of background' '\(([0-9.]+)% of one core' \
  "CPU, 20 s of background music (speaker alone)" "< 0.1" '<' 0.1

fig perf_latency 'the game: every key' 'p99 ([0-9]+) us' \
  "key to echo on a pty, p99 (µs)" "< 1000" '<' 1000 '(p50 [0-9]+ us)' '(max [0-9]+ us)'

r=$(grep -hE 'worst error|error [+-]' "$out/perf_clock.txt" | sed -nE 's/.*= ([0-9.]+) ticks.*/\1/p' | sort -g | tail -1)
row "pauses, delays and timers, worst error (ticks)" "≤ 1" "$r" '<=' 1
fig perf_clock 'timer of 59 s' '= ([0-9.]+) ticks' "… the 59 s countdown (ticks)" "≤ 1" '<=' 1
fig perf_clock 'seven tone' '= ([0-9.]+) ticks' "tones handed to the speaker after their tick (ticks)" "≤ 1" '<=' 1
r=$(awk '/stretch [2-7]:/ { k = $2 + 0; d = $4 - (k - 1) * 549.4505; if (d > m) m = d } END { printf "%.4f", m / 54.945 }' \
  "$out/perf_clock.txt")
row "tones sounding after their tick, worst of tones 2–7 (ticks)" "≤ 1" "$r" '<=' 1

fig perf_win 'through the harness' 'max ([0-9.]+) ms' \
  "a whole winning game in virtual time, slowest of 30 (ms)" "< 100" '<' 100 '(median [0-9.]+ ms)'
fig win_test '^the winning game test' 'max ([0-9]+) ms' \
  "… the winning game test of tests/games as gtest times it, slowest of 30 (ms)" "< 100" '<' 100 '(median [0-9]+ ms)'
r=$(grep -E 'as the machine has it|the null device' "$out/perf_startup.txt" | sed -nE 's/.*max ([0-9.]+) ms.*/\1/p' | sort -g | tail -1)
row "start-up to the name prompt, slowest of 100, worst of both set-ups (ms)" "< 10" "$r" '<' 10
fig journal '^winning game:' '([0-9]+) journal bytes' \
  "journal of a whole winning game (bytes)" "a few KB (≤ 4096)" '<=' 4096 '([0-9]+ records)'
fig journal '^replay of the whole game' 'max ([0-9.]+) ms' \
  "replay of that journal on the scene chain, slowest of 50 (ms)" "well under a second (< 1000)" '<' 1000 '(median [0-9.]+ ms)'
fig journal '^vorskala --continue' 'max ([0-9.]+) ms' \
  "vorskala --continue to the continued screen, late in that game, slowest of 50 (ms)" "< 10 (as start-up)" '<' 10 \
  '(median [0-9.]+ ms)'
fig first_note '^first note due at once' 'max ([0-9.]+) ms' \
  "first note due at once on a speaker not yet open, latest of 100 (ms)" "≤ 54.95 (a tick)" '<=' 54.95 '(median [0-9.]+ ms)'

fig perf_soak '^growth, first' 'anonymous ([+-]?[0-9]+) KiB, heap [+-]?[0-9]+ bytes; 10' \
  "memory growth, one transfer to a million: anonymous (KiB)" "≤ 64" '<=' 64
fig perf_soak '^growth, first' 'first to end: resident ([+-]?[0-9]+) KiB' \
  "… resident from the first transfer, as the target was filed (KiB)" "≤ 64" '<=' 64
fig perf_soak '^growth, every scene' 'to end: resident ([+-]?[0-9]+) KiB' \
  "… resident from where every scene had been entered once (KiB)" "≤ 64" '<=' 64 '(transfer [0-9]+)'
fig perf_soak '^growth, first' '10 000 to end: resident ([+-]?[0-9]+) KiB' \
  "… resident from the 10 000th transfer to the millionth (KiB)" "≤ 64" '<=' 64
fig soak 'growth [0-9-]+ KiB' 'growth ([+-]?[0-9]+) KiB' \
  "… resident through the harness (bench_soak), from the first line (KiB)" "≤ 64" '<=' 64
fig soak 'growth from there' 'growth from there ([+-]?[0-9]+) KiB' \
  "… through the harness, from where every scene it reaches had been entered (KiB)" "≤ 64" '<=' 64 '(transfer [0-9]+)'

echo
echo "| figure | target | measured | met |"
echo "|---|---|---|---|"
for x in "${rows[@]}"; do
  IFS='|' read -r a t m k <<<"$x"
  echo "| $a | $t | $m | $k |"
done
