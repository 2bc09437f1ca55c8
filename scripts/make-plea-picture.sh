#!/bin/sh
# Makes docs/plea-screen.png: the plea screen as the caller sees it, from a
# recording of the bytes the door sends on the line, rendered by ansilove.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
# The recorder is a test helper, so this build has the tests on.
sh "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLINTEL_TESTS=ON >/dev/null
cmake --build "$root/build" --target beckon capture_caller
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/examples/node" "$work/node"
# A remote call on the door's stdio, so the bytes are the caller's.
sed -e '1s/.*/COM1:\r/' -e '2s/.*/38400\r/' "$root/examples/node/DOOR.SYS" > "$work/node/DOOR.SYS"
# Played on an ANSI screen first: ansilove does not fill a cleared screen
# with the background colour, as the caller's terminal does.
"$root/build/tests/capture_caller" --flatten "$root/build/beckon" "$work/node" "$work/plea.ans" "Continue"
ansilove -q "$work/plea.ans" -o "$root/docs/plea-screen.png" >/dev/null
echo "wrote docs/plea-screen.png"
