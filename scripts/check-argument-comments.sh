#!/bin/sh
# Runs clang-tidy's argument-comment check (.clang-tidy) on every source
# file that holds a /*name=*/ argument comment, so a comment that no longer
# names its parameter fails the suite. $1 is a build directory with
# compile_commands.json.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
# Only the files this build compiles (a build without benchmarks has none of bench/).
root=$(pwd -P)
files=$(git grep -l -E '/\*[A-Za-z]+=\*/' -- '*.cc' | while read -r f; do
          if grep -q "\"file\": \"$root/$f\"" "$build/compile_commands.json"; then echo "$f"; fi
        done)
[ -n "$files" ] || exit 0
# The build's flags are g++'s; clang-tidy need not know every one of them.
status=0
out=$(printf '%s\n' $files | xargs -P 4 -n 4 clang-tidy -p "$build" --quiet \
        --extra-arg=-Wno-unknown-warning-option 2>&1) || status=$?
printf '%s\n' "$out" | grep -v 'warnings\? generated\.$' || true
exit "$status"
