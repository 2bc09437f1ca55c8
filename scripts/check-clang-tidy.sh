#!/bin/sh
# Runs clang-tidy (.clang-tidy: argument comments that name their parameter,
# bugprone-* and performance-*) on every source file of the door, the
# toolkit and the program that the build compiles, so a finding fails the
# suite. $1 is a build directory with compile_commands.json.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
# The product's own files, as this build compiles them; tests, benchmarks and
# examples are left out.
root=$(pwd -P)
files=$(git ls-files -- '*.cc' | grep -v -E '^(tests|bench|examples|field)/' | while read -r f; do
          if grep -q "\"file\": \"$root/$f\"" "$build/compile_commands.json"; then echo "$f"; fi
        done)
[ -n "$files" ] || exit 0
jobs=$(nproc)
# The build's flags are g++'s; clang-tidy need not know every one of them.
status=0
out=$(printf '%s\n' $files | xargs -P "$jobs" -n 2 clang-tidy -p "$build" --quiet \
        --extra-arg=-Wno-unknown-warning-option 2>&1) || status=$?
printf '%s\n' "$out" | grep -v 'warnings\? generated\.$' || true
exit "$status"
