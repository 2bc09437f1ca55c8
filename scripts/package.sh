#!/bin/sh
# Makes the Debian package from build/ (as scripts/build.sh or test.sh left
# it), lists its control fields and files, and runs lintian on it: any
# lintian error fails the run.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh package
[ -f build/build.ninja ] || { echo "package.sh: no build/; run scripts/build.sh or scripts/test.sh" >&2; exit 1; }
# Brings the program and the packaging configuration up to date.
cmake --build build --target beckon >/dev/null
rm -f build/beckon_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/beckon_*.deb)
echo "== $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
echo "== lintian"
lintian --fail-on error --info "$deb"
echo "lintian: no errors"
