#!/bin/bash
# The WWIV field kit: lays out a WWIV BBS in WWIV_ROOT from a WWIV release
# (the programs and data archives WWIV's own build installs), initialises it
# and makes its sysop with wwivconfig, adds three callers, installs Beckon
# as examples/bbs/wwiv/README.md says, starts wwivd in a network namespace
# that has loopback only (and a mount namespace whose /usr/bin/beckon is
# BECKON), and plays the scripted telnet callers of
# callers.py through it. Run as root on a machine you can spare: it makes
# the user wwiv and replaces WWIV_ROOT (only one this kit laid out).
#
# Settings:
#   WWIV_RELEASE  directory holding bbs, wwivd, wwivconfig, wwivutil and
#                 the *.zip data archives of a WWIV build (required)
#   BECKON        the door binary (default: build-field/beckon, built here)
#   FIELD_DIR     logs and the callers' transcripts (default /tmp/field-wwiv)
#   WWIV_ROOT     the BBS root (default /home/wwiv, the set-up's paths)
#   WWIV_PORT     wwivd's telnet port (default 2323)
#   WWIV_NETNS    the network namespace's name (default field-wwiv)
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
FIELD_DIR=${FIELD_DIR:-/tmp/field-wwiv}
WWIV_ROOT=${WWIV_ROOT:-/home/wwiv}
WWIV_PORT=${WWIV_PORT:-2323}
WWIV_NETNS=${WWIV_NETNS:-field-wwiv}
SETUP=$REPO/examples/bbs/wwiv
MARK=.beckon-field-kit

say() { printf '== %s\n' "$*"; }
die() { printf 'field/wwiv: %s\n' "$*" >&2; exit 2; }
# Debian's python3, whose packages (pexpect, pyte) the kit installs.
PY=/usr/bin/python3
as_wwiv() { (cd "$WWIV_ROOT" && runuser -u wwiv -- env HOME="$WWIV_ROOT" TERM=xterm "$@"); }

[ "$(id -u)" -eq 0 ] || die "run as root"
[ -n "${WWIV_RELEASE:-}" ] || die "set WWIV_RELEASE to the directory of a WWIV build's release files"
for f in bbs wwivd wwivconfig wwivutil data.zip inifiles.zip gfiles.zip menus.zip; do
  [ -e "$WWIV_RELEASE/$f" ] || die "$WWIV_RELEASE has no $f"
done
mkdir -p "$FIELD_DIR"

say "Debian packages"
missing=()
for p in unzip iproute2 python3-pexpect python3-pyte; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update >"$FIELD_DIR/apt.log"
  apt-get install -y --no-install-recommends "${missing[@]}" >>"$FIELD_DIR/apt.log"
fi

if [ -z "${BECKON:-}" ]; then
  say "building the door from this tree"
  cmake -S "$REPO" -B "$REPO/build-field" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DLINTEL_TESTS=OFF -DLINTEL_BENCH=OFF >"$FIELD_DIR/beckon-build.log"
  cmake --build "$REPO/build-field" --target beckon >>"$FIELD_DIR/beckon-build.log"
  BECKON=$REPO/build-field/beckon
fi
[ -x "$BECKON" ] || die "BECKON=$BECKON is not a program"

stop_wwivd() {
  if ip netns list 2>/dev/null | grep -qw "$WWIV_NETNS"; then
    for pid in $(ip netns pids "$WWIV_NETNS"); do kill "$pid" 2>/dev/null || true; done
    sleep 1
    for pid in $(ip netns pids "$WWIV_NETNS"); do kill -9 "$pid" 2>/dev/null || true; done
    ip netns delete "$WWIV_NETNS"
  fi
}
stop_wwivd

say "laying out WWIV in $WWIV_ROOT"
if [ -e "$WWIV_ROOT" ] && [ ! -e "$WWIV_ROOT/$MARK" ] && [ -n "$(ls -A "$WWIV_ROOT")" ]; then
  die "$WWIV_ROOT holds something this kit did not lay out: move it away first"
fi
id wwiv >/dev/null 2>&1 || useradd --system --home-dir "$WWIV_ROOT" --shell /bin/bash wwiv
rm -rf "$WWIV_ROOT"
mkdir -p "$WWIV_ROOT"
touch "$WWIV_ROOT/$MARK"
cp "$WWIV_RELEASE"/{bbs,wwivd,wwivconfig,wwivutil} "$WWIV_RELEASE"/*.zip "$WWIV_ROOT/"
chown -R wwiv:wwiv "$WWIV_ROOT"

say "wwivconfig: initialise, then the sysop"
as_wwiv $PY "$HERE/wwivconfig_driver.py" initialize >"$FIELD_DIR/wwivconfig-init.log" 2>&1
as_wwiv $PY "$HERE/wwivconfig_driver.py" sysop >"$FIELD_DIR/wwivconfig-sysop.log" 2>&1
as_wwiv $PY "$HERE/wwiv_files.py" callers
as_wwiv $PY "$HERE/wwiv_files.py" wwivd "$WWIV_PORT"
# The auto-blocker bans an address after 3 calls in 30 seconds.
echo 127.0.0.1 >"$WWIV_ROOT/data/goodip.txt"
chown wwiv:wwiv "$WWIV_ROOT/data/goodip.txt"

say "installing Beckon as $SETUP/README.md says"
# The set-up's /usr/bin/beckon is this door only inside wwivd's own mount
# namespace (below): /usr/bin seen through an overlay that holds it, so a
# packaged door or another kit on this machine is left alone, and a
# program installed there meanwhile cannot take its place.
rm -rf "$FIELD_DIR/usr-bin" "$FIELD_DIR/usr-bin.work"
mkdir -p "$FIELD_DIR/usr-bin" "$FIELD_DIR/usr-bin.work"
install -m 755 "$BECKON" "$FIELD_DIR/usr-bin/beckon"
mkdir -p "$WWIV_ROOT/doors/beckon"
cp "$REPO"/examples/node/BECK\!.* "$WWIV_ROOT/doors/beckon/"
cp "$SETUP/DOOR.CFG" "$SETUP/DOOR1.CFG" "$SETUP/beckon-socket.sh" "$WWIV_ROOT/doors/beckon/"
chown -R wwiv:wwiv "$WWIV_ROOT/doors"
# The chains as the README's tables give them: DORINFO1.DEF in STDIO mode,
# chain.txt through %C, and the socket launcher in DOOR32 (Socket) mode.
as_wwiv $PY "$HERE/wwiv_files.py" chains "$SETUP/README.md"

say "wwivd in network namespace $WWIV_NETNS (loopback only)"
ip netns add "$WWIV_NETNS"
ip -n "$WWIV_NETNS" link set lo up
ip netns exec "$WWIV_NETNS" unshare --mount --propagation private sh -c \
  'mount -t overlay overlay -o "lowerdir=/usr/bin,upperdir=$1/usr-bin,workdir=$1/usr-bin.work" \
     /usr/bin && cd "$2" && exec runuser -u wwiv -- env HOME="$2" ./wwivd --bbsdir="$2"' \
  sh "$FIELD_DIR" "$WWIV_ROOT" >"$FIELD_DIR/wwivd.log" 2>&1 &
trap stop_wwivd EXIT
for _ in $(seq 50); do
  ip netns exec "$WWIV_NETNS" $PY -c \
    "import socket; socket.create_connection(('127.0.0.1', $WWIV_PORT), 1).close()" \
    2>/dev/null && break
  sleep 0.2
done

say "callers"
status=0
ip netns exec "$WWIV_NETNS" $PY "$HERE/callers.py" --port "$WWIV_PORT" \
  --root "$WWIV_ROOT" --transcripts "$FIELD_DIR" || status=$?
version=$(as_wwiv ./wwivd --version 2>/dev/null | tr -d "\r" | tail -1) || true
say "checked on WWIV $version, $(date -u +%Y-%m-%d)"
exit $status
