#!/bin/bash
# The Synchronet field kit: a real Synchronet BBS on 127.0.0.1, the door
# installed as examples/bbs/synchronet/README.md says, and scripted telnet
# callers through it.
#
# It lays out the BBS in SBBS_DIR from a Synchronet source tree that has
# been built, configures it (sbbs.ini, main.ini, makeuser for three
# callers), pastes the README's Install block as written, adds the program
# with jsexec install-xtrn, or with SCFG by the README's menu path when the
# build has no JavaScript, starts the terminal server as the user sbbs and
# runs callers.py. Run as root on a machine you can spare: it makes the user
# sbbs, installs /usr/bin/beckon and replaces SBBS_DIR (only one this kit
# laid out).
#
# Settings:
#   SBBS_TREE      a Synchronet source tree, built (default $FIELD_DIR/sbbs);
#                  when it is missing it is checked out from SBBS_GIT, and
#                  the kit stops for it to be built: it builds nothing
#   SBBS_GIT       a git directory of Synchronet's repository to check out
#                  (default /work/.mirror/SynchronetBBS+sbbs/repo)
#   BECKON         the door binary (default: build-field/beckon, built here)
#   FIELD_DIR      logs and the callers' transcripts (default /tmp/field-synchronet)
#   SBBS_DIR       the BBS (default /sbbs, the set-up's paths)
#   SBBS_PORT      the telnet port on 127.0.0.1 (default 2325)
#   SBBS_DROPFILE  the drop file item picked in SCFG (default "GAP (extended)";
#                  "GAP (original)" is the 31-line DOOR.SYS)
#   SBBS_TRANSLATE the answer to SCFG's Translate Character Set (default Yes;
#                  No shows what it changes: UTF-8 callers get CP437 bytes)
#   SBBS_CFG       the configuration on the command line: DOOR%#.CFG (one per
#                  node, the default) or DOOR.CFG (one for every node, through
#                  %SBBSNODE%, as the README's section on it says)
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
FIELD_DIR=${FIELD_DIR:-/tmp/field-synchronet}
SBBS_TREE=${SBBS_TREE:-$FIELD_DIR/sbbs}
SBBS_GIT=${SBBS_GIT:-/work/.mirror/SynchronetBBS+sbbs/repo}
SBBS_DIR=${SBBS_DIR:-/sbbs}
SBBS_PORT=${SBBS_PORT:-2325}
SBBS_DROPFILE=${SBBS_DROPFILE:-GAP (extended)}
SBBS_CFG=${SBBS_CFG:-DOOR%#.CFG}
SBBS_TRANSLATE=${SBBS_TRANSLATE:-Yes}
SETUP=$REPO/examples/bbs/synchronet
MARK=.beckon-field-kit
PY=/usr/bin/python3 # Debian's, where python3-pexpect and python3-pyte install
export PYTHONDONTWRITEBYTECODE=1 # no __pycache__ in the tree

say() { printf '== %s\n' "$*"; }
die() { printf 'field/synchronet: %s\n' "$*" >&2; exit 2; }
ini() { "$PY" "$HERE/ini_set.py" "$@"; }

[ "$(id -u)" -eq 0 ] || die "run as root"
mkdir -p "$FIELD_DIR"

say "Debian packages"
missing=()
for p in git python3-pexpect python3-pyte; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y --no-install-recommends "${missing[@]}" >"$FIELD_DIR/apt.log"
fi

if [ -z "${BECKON:-}" ]; then
  say "building the door from this tree"
  cmake -S "$REPO" -B "$REPO/build-field" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DLINTEL_TESTS=OFF -DLINTEL_BENCH=OFF >"$FIELD_DIR/beckon-build.log"
  cmake --build "$REPO/build-field" --target beckon >>"$FIELD_DIR/beckon-build.log"
  BECKON=$REPO/build-field/beckon
fi
[ -x "$BECKON" ] || die "BECKON=$BECKON is not a program"

if [ ! -d "$SBBS_TREE" ]; then
  say "checking out Synchronet from $SBBS_GIT into $SBBS_TREE"
  git clone --quiet --shared --no-checkout "$SBBS_GIT" "$SBBS_TREE"
  # A snapshot may lack its largest files (third-party tarballs): check out
  # the rest.
  git -C "$SBBS_TREE" checkout --quiet -f HEAD -- . 2>"$FIELD_DIR/checkout.log" || true
fi
exe=$(ls -d "$SBBS_TREE"/src/sbbs3/gcc.*.exe.* 2>/dev/null | head -n1 || true)
scfg=$(ls "$SBBS_TREE"/src/sbbs3/scfg/gcc.*.exe.*/scfg 2>/dev/null | head -n1 || true)
for f in sbbs baja makeuser; do
  [ -n "$exe" ] && [ -x "$exe/$f" ] ||
    die "$SBBS_TREE has no built $f: build Synchronet there (its BUILDING.md), then run again"
done
[ -n "$scfg" ] || die "$SBBS_TREE has no built scfg"
commit=$(git -C "$SBBS_TREE" log -1 --format='%h %cs' 2>/dev/null || echo unknown)
version=$("$exe/sbbs" version 2>/dev/null | grep -o 'Version [0-9.a-z]*' | head -n1 || true)

stop_sbbs() {
  if [ -s "$FIELD_DIR/sbbs.pid" ]; then
    pid=$(cat "$FIELD_DIR/sbbs.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$FIELD_DIR/sbbs.pid"
  fi
}
stop_sbbs

say "laying out Synchronet ($version, $commit) in $SBBS_DIR"
if [ -e "$SBBS_DIR" ] && [ ! -e "$SBBS_DIR/$MARK" ] && [ -n "$(ls -A "$SBBS_DIR")" ]; then
  die "$SBBS_DIR holds something this kit did not lay out: move it away first"
fi
id sbbs >/dev/null 2>&1 || useradd --system --home-dir "$SBBS_DIR" --shell /usr/sbin/nologin sbbs
rm -rf "$SBBS_DIR"
mkdir -p "$SBBS_DIR/data/user" "$SBBS_DIR/xtrn"
touch "$SBBS_DIR/$MARK"
cp -r "$SBBS_TREE"/{ctrl,text,exec} "$SBBS_DIR/"
for n in 1 2 3 4; do cp -r "$SBBS_TREE/node1" "$SBBS_DIR/node$n"; done
for f in "$exe"/* "$scfg"; do ln -sf "$f" "$SBBS_DIR/exec/"; done

if [ -x "$exe/jsexec" ]; then
  javascript=yes
else
  # A build without JavaScript runs none of the stock modules (login.js,
  # xtrn_sec.js, ...): the kit's Baja stand-ins take their place, the
  # novice shell (simple.src, Synchronet's own Baja) is the callers', and
  # the two Yes/No prompts that call a JavaScript module are plain text.
  javascript=no
  cp "$HERE"/baja/*.src "$SBBS_DIR/exec/"
  (cd "$SBBS_DIR/exec" && for f in login logon prextrn postxtrn xtrn_sec simple; do
    ./baja -q "$f.src" >>"$FIELD_DIR/baja.log"
  done)
  printf 'YesNoQuestion = %%s (Y/n)? \nNoYesQuestion = %%s (y/N)? \n' >"$SBBS_DIR/ctrl/text.ini"
  ini "$SBBS_DIR/ctrl/main.ini" newuser command_shell=SIMPLE
fi

say "configuring: telnet on 127.0.0.1:$SBBS_PORT, nodes 1-2, no other server"
ini "$SBBS_DIR/ctrl/sbbs.ini" Global Interface=127.0.0.1
ini "$SBBS_DIR/ctrl/sbbs.ini" BBS TelnetPort="$SBBS_PORT" FirstNode=1 LastNode=2 \
  "Options=XTRN_MINIMIZED | NO_HOST_LOOKUP"
for s in Mail FTP Web Services; do ini "$SBBS_DIR/ctrl/sbbs.ini" "$s" AutoStart=false; done
ini "$SBBS_DIR/ctrl/main.ini" "" new_install=false
# New callers are not asked to scan every message group at logon.
ini "$SBBS_DIR/ctrl/main.ini" newuser settings=0x2910
for u in "CALLER ONE" "CALLER TWO" "UTF CALLER"; do
  "$SBBS_DIR/exec/makeuser" "$SBBS_DIR/ctrl" "$u" -P fieldpass >>"$FIELD_DIR/makeuser.log" 2>&1
done

say "installing Beckon as $SETUP/README.md says"
install -m 755 "$BECKON" /usr/bin/beckon
# The README's Install block, as a sysop pastes it: the package's documents
# are this tree's examples, and the program was installed just above.
awk '/^## Install/ {on = 1; next} on && /^## / {exit}
     on && /^    / {print substr($0, 5); code = 1; next}
     on && code && NF {exit}' "$SETUP/README.md" |
  grep -v '^sudo dpkg' | sed "s|/usr/share/doc/beckon/examples|$REPO/examples|g; s|/sbbs/|$SBBS_DIR/|g" \
    >"$FIELD_DIR/install.sh"
(cd "$FIELD_DIR" && bash -ex install.sh) >"$FIELD_DIR/install.log" 2>&1 ||
  die "the README's Install block failed: $FIELD_DIR/install.log"
if [ "$SBBS_CFG" = DOOR.CFG ]; then
  cp "$SETUP/DOOR.CFG" "$SBBS_DIR/xtrn/beckon/"
fi
if [ $javascript = yes ]; then
  (cd "$SBBS_DIR/ctrl" && SBBSCTRL=$SBBS_DIR/ctrl ../exec/jsexec install-xtrn ../xtrn/beckon) \
    >"$FIELD_DIR/install-xtrn.log" 2>&1
else
  "$PY" "$HERE/scfg_install.py" "$SBBS_DIR" "/usr/bin/beckon $SBBS_CFG" "$SBBS_DROPFILE" "$SBBS_TRANSLATE" \
    >"$FIELD_DIR/scfg.log" 2>&1 || die "SCFG did not take the README's path: $FIELD_DIR/scfg.log"
  grep '^SCFG asked' "$FIELD_DIR/scfg.log"
fi
if [ "$SBBS_DIR" != /sbbs ]; then
  sed -i "s|/sbbs/|$SBBS_DIR/|" "$SBBS_DIR"/xtrn/beckon/DOOR*.CFG # they name /sbbs/nodeN/DOOR.SYS
fi
chown -R sbbs:sbbs "$SBBS_DIR"

say "the set-up keeps standard error off the caller"
status=0
"$PY" "$HERE/setup_check.py" "$SBBS_DIR/ctrl/xtrn.ini" "$SETUP/README.md" || status=1

say "Synchronet's terminal server as sbbs"
if "$PY" -c "import socket; socket.create_connection(('127.0.0.1', $SBBS_PORT), 1)" 2>/dev/null; then
  die "something already listens on 127.0.0.1:$SBBS_PORT"
fi
: >"$FIELD_DIR/sbbs.log"
# A simple command in the background, and setsid and setpriv exec: the pid
# kept is the server's own.
cd "$SBBS_DIR"
SBBSCTRL=$SBBS_DIR/ctrl setsid setpriv --reuid=sbbs --regid=sbbs --init-groups \
  exec/sbbs 't!' ne nh >>"$FIELD_DIR/sbbs.log" 2>&1 &
echo $! >"$FIELD_DIR/sbbs.pid"
cd "$REPO"
trap stop_sbbs EXIT
# Synchronet logs this once every socket is bound; a bind it must retry
# (a port still held by a server just stopped) comes 15 seconds later.
ready="Terminal Server thread started"
for _ in $(seq 450); do
  grep -q "$ready" "$FIELD_DIR/sbbs.log" && break
  sleep 0.2
done
grep -q "$ready" "$FIELD_DIR/sbbs.log" || die "sbbs did not start: $FIELD_DIR/sbbs.log"

say "callers (door: $BECKON)"
rm -rf "$FIELD_DIR/transcripts"
"$PY" "$HERE/callers.py" "$SBBS_PORT" "$SBBS_DIR/xtrn/beckon" "$FIELD_DIR/transcripts" || status=1
for n in 1 2; do
  [ -e "$SBBS_DIR/node$n/DOOR.SYS" ] &&
    echo "node$n/DOOR.SYS ($SBBS_DROPFILE): $(wc -l <"$SBBS_DIR/node$n/DOOR.SYS") lines"
done
echo "Synchronet's log of the door's standard error:"
grep -F 'beckon:' "$FIELD_DIR/sbbs.log" || echo "(nothing)"
echo "Checked on: Synchronet $version ($commit), $(date -u +%Y-%m-%d), door $("$BECKON" --version | head -n1)," \
  "$SBBS_CFG, $SBBS_DROPFILE DOOR.SYS, Translate Character Set $SBBS_TRANSLATE"
exit $status
