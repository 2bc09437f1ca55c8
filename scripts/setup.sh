#!/bin/sh
# Installs the Debian packages a build needs, when missing: `setup.sh door`
# what building the door alone needs (the program links only the C and C++
# libraries, statically), `setup.sh package` that and lintian, `setup.sh`
# everything the tests, the benchmarks, the manual page checks and the
# Debian package checks need.
set -eu
door="cmake ninja-build g++"
case "${1:-all}" in
  door) wanted="$door" ;;
  package) wanted="$door lintian" ;;
  all) wanted="$door pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux
               clang clang-tidy clang-format libclang-rt-14-dev ansilove groff-base mandoc lintian" ;;
  *) echo "usage: setup.sh [door | package]" >&2; exit 2 ;;
esac
need=""
for pkg in $wanted; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need="$need $pkg"
done
if [ -n "$need" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need
fi
