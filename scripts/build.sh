#!/bin/sh
# Configures build/ and builds the door alone (the program is build/beckon),
# without the tests and benchmarks, installing only the packages that needs.
# The door waits on its line far more than it computes, so it is built for
# size: a small static program keeps its memory near that of /bin/true.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh door
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLINTEL_TESTS=OFF -DLINTEL_BENCH=OFF \
      ${LINTEL_CMAKE_FLAGS:-} >/dev/null
cmake --build build --target beckon
