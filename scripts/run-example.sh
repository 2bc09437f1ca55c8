#!/bin/sh
# Builds the door and runs it on a fresh copy of the bundled example node:
# a local call, with this terminal as the sysop's screen and keyboard.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
sh "$root/scripts/build.sh"
node="$root/build/example-node"
rm -rf "$node"
cp -r "$root/examples/node" "$node"
cd "$node"
status=0
"$root/build/beckon" DOOR.CFG || status=$?
echo "beckon ended with exit code $status; BECK!.USR now reads:"
cat "BECK!.USR"
exit "$status"
