#!/bin/sh
# Builds what the measures need (the shipped size-optimised build in
# build-bench, a busy-polling baseline build in build-busy), runs the
# whole-process measures and the Google Benchmarks, and prints one Markdown
# table. RUNS sets the number of runs each median is taken over (default 5);
# ONLY names one group of the whole-process measures (idle, echo, sysop,
# runs or doors) and skips the Google Benchmarks. The echo with the sysop's
# screen on a tmux pane needs tmux; the whole run takes some twenty minutes.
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
echo "Measured on $(nproc) cores, $cpu, $(date -u +%Y-%m-%d)."
echo
build-bench/bench/process_measure --beckon build-bench/beckon --busy-beckon build-busy/beckon \
  --echo-door build-bench/bench/echo_door --echo-baseline build-bench/bench/echo_baseline \
  --runs "$runs" ${ONLY:+--only "$ONLY"}
[ -z "${ONLY:-}" ] || exit 0
# Google Benchmarks: the median of the repetitions, as rows of the same table.
build-bench/bench/lintel_bench --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_color=false 2>/dev/null |
  awk '$1 ~ /_median$/ {
    name = $1; sub(/_median$/, "", name)
    printf "| %s | %s %s (CPU %s %s) | - | - | - |\n", name, $2, $3, $4, $5
  }'
