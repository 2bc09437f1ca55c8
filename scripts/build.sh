#!/bin/sh
# Configures and builds into build/ (the program is build/beckon). The door
# waits on its line far more than it computes, so it is built for size: a
# small static program keeps its memory near that of /bin/true.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel ${LINTEL_CMAKE_FLAGS:-} >/dev/null
cmake --build build
