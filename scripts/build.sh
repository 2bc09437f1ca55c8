#!/bin/sh
# Configures and builds into build/ (the program is build/beckon).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${LINTEL_CMAKE_FLAGS:-} >/dev/null
cmake --build build
