#!/bin/bash
# Field kit for ENiGMA½: lays ENiGMA½ out in FIELD_DIR from an installed
# ENiGMA½ tree, configures it on 127.0.0.1 with its own tools, installs the
# door as examples/bbs/enigma/README.md says and plays scripted telnet
# callers through it (callers.py). Not part of the test suite.
#
# Settings (environment), besides BECKON and FIELD_DIR (see field/README.md):
#   ENIGMA_TREE           an ENiGMA½ tree with its npm packages installed, as
#                         its own install instructions leave it (package.json
#                         and node_modules/); the kit copies it and builds
#                         nothing of it
#   ENIGMA_PORT           ENiGMA½'s telnet port on 127.0.0.1 (default 8823)
#   ENIGMA_KEEP           1: leave ENiGMA½ running after the callers, to call
#                         it by hand; stop it with kill -- -$(cat FIELD_DIR/enigma.pid)
set -euo pipefail

kit="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$kit/../.." && pwd)"
FIELD_DIR="${FIELD_DIR:-/tmp/field-enigma}"
ENIGMA_TREE="${ENIGMA_TREE:-}"
ENIGMA_PORT="${ENIGMA_PORT:-8823}"
BBS_USER=enigma
home="$FIELD_DIR/home/enigma"
bbs="$home/enigma-bbs"
door="$home/doors/beckon"

say() { printf '== %s\n' "$*"; }

# 1. What the kit needs of the machine: Node.js to run ENiGMA½ (its package
# asks for Node.js 22; it was checked on 20.20.2), libvips for its image
# package, pyte for the callers' screens, ss and pgrep for the checks.
say "packages"
missing=""
command -v node >/dev/null || missing="$missing nodejs"
for pkg in libvips42 python3-pyte iproute2 procps; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing="$missing $pkg"
done
if [ -n "$missing" ]; then
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing >/dev/null
fi

# 2. The door: a build of this tree unless BECKON names one.
if [ -z "${BECKON:-}" ]; then
  BECKON="$repo/build-field/beckon"
  say "building the door in build-field"
  cmake -S "$repo" -B "$repo/build-field" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DLINTEL_TESTS=OFF -DLINTEL_BENCH=OFF >/dev/null
  cmake --build "$repo/build-field" --target beckon >/dev/null
fi
[ -x "$BECKON" ] || { echo "BECKON=$BECKON is not a program" >&2; exit 1; }

# 3. A fresh copy of the installed ENiGMA½ tree.
[ -f "$ENIGMA_TREE/package.json" ] && [ -d "$ENIGMA_TREE/node_modules" ] || {
  echo "set ENIGMA_TREE to an ENiGMA½ tree with its npm packages installed" >&2
  exit 1
}
version="$(cd "$ENIGMA_TREE" && node -p 'require("./package.json").version')"
say "ENiGMA½ $version from $ENIGMA_TREE in $bbs"
if [ -f "$FIELD_DIR/enigma.pid" ]; then
  kill -- "-$(cat "$FIELD_DIR/enigma.pid")" 2>/dev/null || true
  rm -f "$FIELD_DIR/enigma.pid"
fi
rm -rf "$FIELD_DIR/home" "$FIELD_DIR/transcripts"
mkdir -p "$bbs" "$FIELD_DIR/bin" "$FIELD_DIR/transcripts"
cp -a "$ENIGMA_TREE/." "$bbs/"
id "$BBS_USER" >/dev/null 2>&1 ||
  useradd --system --home-dir /nonexistent --shell /usr/sbin/nologin "$BBS_USER"

# 4. ENiGMA½'s own configuration: oputil's questions answered, then the
# telnet server moved to 127.0.0.1 (the only server enabled by default)
# and the connections held to the four nodes the README's set-up serves.
say "configuring with oputil on 127.0.0.1:$ENIGMA_PORT"
/usr/bin/python3 "$kit/config_new.py" "$bbs" "Field Test BBS" >"$FIELD_DIR/oputil.log"
(cd "$bbs" && node -e '
  const hjson = require("hjson"), fs = require("fs");
  const path = "config/config.hjson";
  const c = hjson.rt.parse(fs.readFileSync(path, "utf8"));
  c.loginServers.telnet.address = "127.0.0.1";
  c.loginServers.telnet.port = Number(process.argv[1]);
  c.general.maxConnections = 4;
  fs.writeFileSync(path, hjson.rt.stringify(c, { bracesSameLine: true, space: 4 }));
' "$ENIGMA_PORT")

# 5. The door, installed by the README's own commands with this kit's paths
# in place of /home/enigma, the package's files and the program.
say "installing the door as examples/bbs/enigma/README.md says"
install -m 755 "$BECKON" "$FIELD_DIR/bin/beckon"
/usr/bin/python3 "$kit/paste.py" install "$repo/examples/bbs/enigma/README.md" \
  "$home" "$repo/examples" "$FIELD_DIR/bin/beckon" >"$FIELD_DIR/install.sh"
sh -eu "$FIELD_DIR/install.sh"
# The paths in the configurations are edited as the README tells a sysop to.
sed -i "1s#/home/enigma#$home#" "$door"/*.CFG
/usr/bin/python3 "$kit/paste.py" menu "$repo/examples/bbs/enigma/doors.hjson" \
  "$bbs"/config/menus/*-doors.hjson "$home" "$FIELD_DIR/bin/beckon"
chown -R "$BBS_USER:$BBS_USER" "$bbs"

# 6. ENiGMA½ as its own user, in a process group of its own; first once
# with a key entry on one line, which the README warns stops it.
cd "$bbs"
menu_file="$(ls config/menus/*-doors.hjson)"
cp "$menu_file" "$FIELD_DIR/doors-menu.hjson"
/usr/bin/python3 "$kit/paste.py" oneline "$menu_file"
timeout 60 runuser -u "$BBS_USER" -- node main.js >"$FIELD_DIR/oneline.out" 2>&1 || true
cp "$FIELD_DIR/doors-menu.hjson" "$menu_file"
if grep -q "Found '{' where a key name was expected" "$FIELD_DIR/oneline.out" &&
  ! grep -q "System started" "$FIELD_DIR/oneline.out"; then
  echo "ok    a key entry on one line: ENiGMA½ does not start"
else
  echo "FAIL  a key entry on one line: ENiGMA½ started or failed otherwise"
  oneline_failed=1
fi
say "starting ENiGMA½"
setsid runuser -u "$BBS_USER" -- env BECKON="$FIELD_DIR/bin/beckon" node main.js \
  >"$FIELD_DIR/enigma.out" 2>&1 &
echo $! >"$FIELD_DIR/enigma.pid"
stop() { kill -- "-$(cat "$FIELD_DIR/enigma.pid")" 2>/dev/null || true; rm -f "$FIELD_DIR/enigma.pid"; }
[ "${ENIGMA_KEEP:-0}" = 1 ] || trap stop EXIT
for _ in $(seq 60); do
  grep -q "System started" "$FIELD_DIR/enigma.out" && break
  if ! kill -0 "$(cat "$FIELD_DIR/enigma.pid")" 2>/dev/null; then
    echo "ENiGMA½ did not start:" >&2
    tail -20 "$FIELD_DIR/enigma.out" >&2
    exit 1
  fi
  sleep 1
done
listening="$(ss -ltnH | awk '{print $4}' | grep -c ":$ENIGMA_PORT\$" || true)"
[ "$listening" = 1 ] || { echo "ENiGMA½ is not listening on $ENIGMA_PORT" >&2; exit 1; }

# 7. The callers.
say "callers"
status=0
/usr/bin/python3 "$kit/callers.py" --port "$ENIGMA_PORT" --door "$door" \
  --drop "$bbs/drop" --transcripts "$FIELD_DIR/transcripts" --log "$bbs/logs" \
  --program "$FIELD_DIR/bin/beckon" --menu "$bbs/$menu_file" || status=$?
[ -z "${oneline_failed:-}" ] || status=1
say "ENiGMA½ $version, $(node --version), door $("$FIELD_DIR/bin/beckon" --version | head -1)"
exit $status
