#!/bin/sh
# Checks the formatting, then builds and runs the whole test suite: once as
# released (warnings fatal), once under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; gives each libFuzzer target a short run where
# clang is installed; runs clang-tidy over the product's sources beside all
# that; then makes the Debian package from the released build and checks it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
# Every tracked source file as .clang-format lays it out.
git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run -Werror
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLINTEL_WERROR=ON \
      -DLINTEL_TESTS=ON -DLINTEL_BENCH=ON >/dev/null
cmake --build build
# clang-tidy reads the release build's compile_commands.json and runs while
# the tests do; its findings fail the run at the end.
sh scripts/check-clang-tidy.sh build >build/clang-tidy.log 2>&1 &
tidy=$!
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLINTEL_WERROR=ON \
      -DLINTEL_SANITIZE=ON -DLINTEL_BENCH=OFF >/dev/null
cmake --build build-sanitize
UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DLINTEL_SANITIZE=ON -DLINTEL_FUZZ=ON -DLINTEL_FUZZ_SECONDS=5 -DLINTEL_BENCH=OFF >/dev/null
  cmake --build build-fuzz --target fuzzers
  ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$jobs"
fi
if ! wait "$tidy"; then
  cat build/clang-tidy.log
  echo "clang-tidy: findings above" >&2
  exit 1
fi
sh scripts/package.sh
