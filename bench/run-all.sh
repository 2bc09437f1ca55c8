#!/bin/sh
# Builds what the measures need (the shipped size-optimised build in
# build-bench, a busy-polling baseline build in build-busy), runs the
# whole-process measures and the Google Benchmarks, and prints one Markdown
# table: each figure a median with its spread (min-max over the runs) and
# the machine's 1-minute load while it was taken. RUNS sets the number of
# runs each median is taken over (default 5); ONLY names one group of the
# whole-process measures (idle, echo, typist, sysop, tmux, runs or doors) and
# skips the Google Benchmarks; typist is the echo at a typist's pace with
# the sysop's screen on a pty, on the three kinds of line, and tmux the same
# with it on a tmux pane, at GetInput and in chat. The echo with the
# sysop's screen on a tmux pane needs tmux; the whole run takes some
# thirty minutes.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
sh scripts/setup.sh
runs="${RUNS:-5}"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLINTEL_TESTS=OFF >/dev/null
cmake --build build-bench --target beckon lintel_bench echo_door echo_baseline process_measure >/dev/null
cmake -S . -B build-busy -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLINTEL_BUSY_POLL=ON \
      -DLINTEL_TESTS=OFF -DLINTEL_BENCH=OFF >/dev/null
cmake --build build-busy --target beckon >/dev/null

cpu="$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "Measured on $(nproc) cores, $cpu, $(date -u '+%Y-%m-%d %H:%M') UTC;" \
  "1-min load at the start $(cut -d' ' -f1 /proc/loadavg)."
echo
build-bench/bench/process_measure --beckon build-bench/beckon --busy-beckon build-busy/beckon \
  --echo-door build-bench/bench/echo_door --echo-baseline build-bench/bench/echo_baseline \
  --runs "$runs" ${ONLY:+--only "$ONLY"}
finish() { echo; echo "1-min load at the end $(cut -d' ' -f1 /proc/loadavg)."; }
[ -z "${ONLY:-}" ] || { finish; exit 0; }
# Google Benchmarks: the median of the repetitions and their coefficient of
# variation (their spread), as rows of the same table.
load="$(cut -d' ' -f1 /proc/loadavg)"
build-bench/bench/lintel_bench --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_color=false 2>/dev/null |
  awk -v load="$load" '$1 ~ /_median$/ {
    name = $1; sub(/_median$/, "", name)
    median[name] = sprintf("%s %s (CPU %s %s)", $2, $3, $4, $5); order[++n] = name
  }
  $1 ~ /_cv$/ { name = $1; sub(/_cv$/, "", name); cv[name] = $2 $3 }
  END {
    for (i = 1; i <= n; ++i)
      printf "| %s | %s (cv %s) | - | - | - | %s |\n", order[i], median[order[i]], cv[order[i]], load
  }'
finish
