#!/bin/sh
# Makes the Debian packages from build/ (as scripts/build.sh or test.sh left
# it), beckon and liblintel-dev, lists their control fields and files, and
# runs lintian on them: any lintian error fails the run.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh package
[ -f build/build.ninja ] || { echo "package.sh: no build/; run scripts/build.sh or scripts/test.sh" >&2; exit 1; }
# Brings the program (and so every library of the toolkit, which it links)
# and the packaging configuration up to date.
cmake --build build --target beckon >/dev/null
rm -f build/beckon_*.deb build/liblintel-dev_*.deb
(cd build && cpack -G DEB >/dev/null)
debs="$(ls build/beckon_*.deb) $(ls build/liblintel-dev_*.deb)"
for deb in $debs; do
  echo "== $deb"
  dpkg-deb -I "$deb"
  dpkg-deb -c "$deb"
done
echo "== lintian"
# shellcheck disable=SC2086
lintian --fail-on error --info $debs
echo "lintian: no errors"
