#!/usr/bin/python3
"""Scripted telnet callers through ENiGMA½ into the door, each on a screen
of its own (pyte, from Debian's python3-pyte) that answers ENiGMA½'s and
the door's cursor-position probes as a terminal does. Prints one line per
check, keeps each caller's raw bytes in the transcripts folder and exits 1
when any check fails.

The callers, in order: two new users apply; the first runs the door twice
(counts 1 and 2, ENTER back to the doors menu each time) and hangs up in
it once; both are in the door at once on nodes 1 and 2; the second calls
again with a UTF-8 terminal; the first tries the DOOR32.SYS and the socket
entries. Nothing of the door's diagnostics may reach a caller's screen."""
import argparse
import codecs
import glob
import json
import os
import re
import select
import socket
import subprocess
import sys
import time

import pyte

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
TTYPE, NAWS, ECHO, SGA = 24, 31, 1, 3

# What a caller's screen must never show: the door's diagnostics and
# anything of its error log.
PLEA_TEXTS = [
    r"Written By", r"The Beckon team", r"door & Lintel toolkit", r"for Linux BBSes",
    r"\S+(?: \S+)* you have played", r"this door \d+ time\(s\) so far\.",
    r"How about contributing to help", r"register this fine door program\?",
    r"Press <ENTER> to Continue",
]
STRAY = re.compile(r"beckon:|lintel:|LINTEL\.ERR|error|warning|not found|\bline \d", re.I)
# What a call that ends before the door knows whose terminal it is on may
# show there: the trap's short message and the --check line, with no path.
EARLY_END = re.compile(r"File not found  Aborting\.+|To see what is wrong, run: beckon --check [^/\r\n]*")


class LenientScreen(pyte.Screen):
    """ANSI art sends sequences with more parameters than pyte takes."""

    def __getattribute__(self, name):
        attr = super().__getattribute__(name)
        if name.startswith("_") or not callable(attr) or name == "write_process_input":
            return attr

        def call(*args, **kw):
            try:
                return attr(*args, **kw)
            except TypeError:
                return attr(*args[:1], **kw) if args else None

        return call


class Caller:
    """One telnet caller: TTYPE and NAWS answered, the rest refused."""

    def __init__(self, port, name, term="ansi-bbs", charset="cp437"):
        self.name, self.term, self.charset = name, term, charset
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.decoder = codecs.getincrementaldecoder(charset)()
        self.screen = LenientScreen(80, 25)
        self.screen.write_process_input = lambda s: self._reply(s.encode())
        self.stream = pyte.Stream(self.screen)
        self.raw = bytearray()
        self.pending = b""
        self.closed = False
        self.bad_bytes = 0

    def _reply(self, data):
        # A caller the BBS has already hung up on (all nodes busy) keeps
        # what it was sent.
        try:
            self.sock.sendall(data)
        except OSError:
            self.closed = True

    def _telnet(self, data):
        out = bytearray()
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            if data[i] != IAC:
                out.append(data[i])
                i += 1
                continue
            if i + 2 >= len(data):
                self.pending = data[i:]
                break
            cmd, opt = data[i + 1], data[i + 2]
            if cmd == IAC:
                out.append(IAC)
                i += 2
            elif cmd in (DO, DONT, WILL, WONT):
                if cmd == DO and opt in (TTYPE, NAWS):
                    self._reply(bytes([IAC, WILL, opt]))
                    if opt == NAWS:
                        self._reply(bytes([IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE]))
                elif cmd == DO:
                    self._reply(bytes([IAC, WONT, opt]))
                elif cmd == WILL:
                    self._reply(bytes([IAC, DO if opt in (ECHO, SGA) else DONT, opt]))
                i += 3
            elif cmd == SB:
                end = data.find(bytes([IAC, SE]), i)
                if end < 0:
                    self.pending = data[i:]
                    break
                if data[i + 2 : i + 4] == bytes([TTYPE, 1]):
                    self._reply(
                        bytes([IAC, SB, TTYPE, 0]) + self.term.encode() + bytes([IAC, SE])
                    )
                i = end + 2
            else:
                i += 2
        return bytes(out)

    def pump(self, seconds=0.2):
        end = time.monotonic() + seconds
        while not self.closed:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.sock], [], [], left)
            if not ready:
                continue
            try:
                data = self.sock.recv(65536)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return
            plain = self._telnet(data)
            self.raw += plain
            try:
                text = self.decoder.decode(plain)
            except UnicodeDecodeError:
                self.bad_bytes += 1
                self.decoder.reset()
                text = plain.decode(self.charset, errors="replace")
            self.stream.feed(text)

    def text(self):
        return "\n".join(self.screen.display)

    def wait(self, test, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end and not self.closed:
            if test(self.text()):
                return True
            self.pump(0.2)
        return test(self.text())

    def wait_for(self, *texts, seconds=20):
        return self.wait(lambda screen: all(t in screen for t in texts), seconds)

    def send(self, keys):
        self.sock.sendall(keys.encode())

    def hang_up(self):
        self.sock.close()
        self.closed = True

    def keep(self, folder, tag):
        with open(os.path.join(folder, "%s-%s.raw" % (self.name, tag)), "ab") as f:
            f.write(self.raw)


class Run:
    def __init__(self, args):
        self.args = args
        self.failed = 0

    def check(self, ok, what, detail=""):
        print("%s  %s%s" % ("ok  " if ok else "FAIL", what, "" if ok else ": " + detail))
        if not ok:
            self.failed += 1
        return ok

    def call(self, name, **kw):
        return Caller(self.args.port, name, **kw)

    # ENiGMA½'s own screens between the call and the main menu.
    def to_main_menu(self, c):
        end = time.monotonic() + 90
        while time.monotonic() < end and not c.closed:
            c.pump(1.0)
            screen = c.text()
            if "Main Menu" in screen and "...cmd:" in screen:
                return True
            if "smash your keyboard" in screen or "yeah! / nAH" in screen or "yes / no" in screen:
                c.send("\r")
        return False

    def apply(self, name, user, real, password):
        c = self.call(name)
        c.wait_for("log off")
        c.pump(1)
        c.send("\x1b[B\r")  # the second choice of the login matrix: apply
        c.wait_for("smash your keyboard")
        c.send(" ")
        c.wait_for("NEW USER APPLICATION")
        c.pump(1.5)
        fields = [user, real, "19800101", "M", "Localhost", "",
                  user + "@example.org", "", password, password]
        for value in fields:
            c.send(value + "\r")
            c.pump(0.7)
        c.send("\r")  # apply
        applied = c.wait_for("smash your keyboard", seconds=20)
        c.keep(self.args.transcripts, "apply")
        return c, applied

    def login(self, name, user, password, **kw):
        c = self.call(name, **kw)
        c.wait_for("log off")
        c.pump(1)
        c.send("\r")  # login
        c.pump(2)
        c.send(user + "\r")
        c.pump(0.5)
        c.send(password + "\r")
        if not self.to_main_menu(c):
            return c, False
        c.send("D\r")
        return c, c.wait_for("Doors Menu", "...cmd:")

    def dismiss_popup(self, c):
        """ENiGMA½ tells the callers on other nodes of a new logon in a
        pop-up that takes a key; it is dismissed before the door's key."""
        c.pump(1.5)
        if "smash your keyboard" in c.text():
            c.send("\r")
            c.wait(lambda s: "smash your keyboard" not in s and "...cmd:" in s)
            c.pump(1)

    def plea(self, c, key, count):
        """Runs the door from the doors menu: its plea with this count."""
        self.dismiss_popup(c)
        c.send(key + "\r")
        want = "this door %d time(s) so far." % count
        seen = c.wait(lambda s: want in s and "you have played" in s, seconds=30)
        screen = c.text()
        named = re.search(r"(\S+(?: \S+)*) you have played", screen)
        return seen, (named.group(1).strip() if named else ""), screen

    def back(self, c):
        c.send("\r")
        return c.wait(lambda s: "Doors Menu" in s and "...cmd:" in s
                      and "you have played" not in s, seconds=20)

    def clean(self, c, what):
        screen = c.text()
        found = STRAY.search(screen)
        self.check(found is None, what + ": nothing stray on the screen",
                   found.group(0) if found else "")

    def only_plea(self, c, what):
        """At the plea the screen holds the door's texts and box alone."""
        rest = c.text()
        for text in PLEA_TEXTS:
            rest = re.sub(text, "", rest)
        rest = re.sub(r"[\s\u2500-\u259f]", "", rest)
        self.check(rest == "", what + ": the plea screen holds the plea alone", repr(rest))

    def door_processes(self):
        out = subprocess.run(["pgrep", "-f", "-x", re.escape(self.args.program) + " .*"],
                             capture_output=True, text=True).stdout.split()
        return out

    def lintel_err(self):
        path = os.path.join(self.args.door, "LINTEL.ERR")
        return open(path, encoding="latin-1").read() if os.path.exists(path) else ""

    def usr(self):
        with open(os.path.join(self.args.door, "BECK!.USR"), encoding="latin-1") as f:
            return f.read()

    def enigma_log(self, text):
        for path in glob.glob(os.path.join(self.args.log, "*.log")):
            for line in open(path, encoding="utf-8", errors="replace"):
                if text in line:
                    yield json.loads(line)

    def main(self):
        a = self.args
        sam, ok = self.apply("sam", "samsysop", "Sam Sysop", "secret99")
        self.check(ok, "Sam Sysop applies (user 1, the sysop)")
        sam.hang_up()
        joe, ok = self.apply("joe", "joecaller", "Joe Caller", "secret98")
        self.check(ok, "Joe Caller applies")
        joe.hang_up()
        time.sleep(1)

        # maxConnections, as the README sets it, holds ENiGMA½ to nodes 1-4.
        callers = [self.call("busy%d" % n) for n in range(1, 5)]
        for c in callers:
            c.wait_for("log off")
        fifth = self.call("busy5")
        self.check(fifth.wait_for("All nodes are busy"), "a fifth caller: all nodes are busy",
                   fifth.text())
        for c in callers + [fifth]:
            c.hang_up()
        time.sleep(2)

        # Counts 1 and 2, ENTER back to the doors menu each time.
        for count in (1, 2):
            c, ok = self.login("sam", "samsysop", "secret99")
            self.check(ok, "run %d: Sam reaches the doors menu" % count)
            seen, name, screen = self.plea(c, "BK", count)
            self.check(seen, "run %d: the plea counts %d" % (count, count), screen)
            self.check(name.lower() == "sam sysop", "run %d: the plea names Sam Sysop" % count, name)
            self.clean(c, "run %d at the plea" % count)
            self.only_plea(c, "run %d" % count)
            self.check(re.search(rb"Loading .* please wait", bytes(c.raw)) is not None,
                       "run %d: the loading line came first" % count)
            self.check(self.back(c), "run %d: ENTER goes back to the doors menu" % count, c.text())
            self.clean(c, "run %d back at the menu" % count)
            c.keep(a.transcripts, "run%d" % count)
            c.hang_up()
            time.sleep(1)
        self.check(not os.path.exists(os.path.join(a.drop, "node1", "DOOR.SYS")),
                   "ENiGMA½ deleted node 1's DOOR.SYS after the door")

        # A hang-up in the door.
        c, ok = self.login("sam", "samsysop", "secret99")
        seen, _, screen = self.plea(c, "BK", 3)
        self.check(seen, "hang-up run: the plea counts 3", screen)
        c.keep(a.transcripts, "hangup")
        c.hang_up()
        end = time.monotonic() + 10
        while time.monotonic() < end and self.door_processes():
            time.sleep(0.2)
        self.check(not self.door_processes(), "hang-up: the door has ended",
                   " ".join(self.door_processes()))
        time.sleep(1)
        exits = [e for e in self.enigma_log('"Door exited"')]
        last = exits[-1] if exits else {}
        self.check(last.get("exitCode") == 0,
                   "hang-up: the door exited with code 0 (signal %s)" % last.get("signal"),
                   json.dumps(last))
        self.check(any(self.enigma_log("User has disconnected; Killing door process")),
                   "hang-up: ENiGMA½ killed the door when the caller went")
        self.check(not os.path.exists(os.path.join(a.drop, "node1", "DOOR.SYS")),
                   "hang-up: the drop file is gone")

        # Two nodes at once.
        c1, ok1 = self.login("sam", "samsysop", "secret99")
        c2, ok2 = self.login("joe", "joecaller", "secret98")
        self.check(ok1 and ok2, "two nodes: both at the doors menu")
        s1, n1, screen1 = self.plea(c1, "BK", 4)
        s2, n2, screen2 = self.plea(c2, "BK", 1)
        drops = [os.path.exists(os.path.join(a.drop, "node%d" % n, "DOOR.SYS")) for n in (1, 2)]
        self.check(s1 and n1.lower() == "sam sysop", "two nodes: node 1 shows Sam's plea, count 4",
                   screen1)
        self.check(s2 and n2.lower() == "joe caller", "two nodes: node 2 shows Joe's plea, count 1",
                   screen2)
        self.check(all(drops), "two nodes: ENiGMA½ wrote drop/node1 and drop/node2", str(drops))
        self.check(len(self.door_processes()) == 2, "two nodes: two doors running at once",
                   " ".join(self.door_processes()))
        self.only_plea(c1, "node 1")
        self.only_plea(c2, "node 2")
        self.check(self.back(c1) and self.back(c2), "two nodes: ENTER takes both back to the menu")
        for c, tag in ((c1, "node1"), (c2, "node2")):
            c.keep(a.transcripts, tag)
            c.hang_up()
        time.sleep(1)

        # A UTF-8 caller: ENiGMA½ turns the door's code page 437 into UTF-8.
        c, ok = self.login("joe-utf8", "joecaller", "secret98", term="xterm", charset="utf-8")
        self.check(ok, "UTF-8: Joe reaches the doors menu")
        start = len(c.raw)
        seen, _, screen = self.plea(c, "BK", 2)
        self.check(seen, "UTF-8: the plea counts 2", screen)
        door_bytes = bytes(c.raw[start:])
        self.check(c.bad_bytes == 0 and any(b >= 0x80 for b in door_bytes),
                   "UTF-8: the door's box arrives as valid UTF-8",
                   "%d bad chunks" % c.bad_bytes)
        self.check(re.search("[\u2500-\u259f]", screen) is not None,
                   "UTF-8: box-drawing characters on the screen", screen)
        self.only_plea(c, "UTF-8")
        self.check(self.back(c), "UTF-8: ENTER goes back to the doors menu")
        c.keep(a.transcripts, "utf8")
        c.hang_up()
        time.sleep(1)

        # The DOOR32.SYS and the socket entries.
        for key, count, what in (("BK32", 5, "DOOR32.SYS"), ("BKS", 6, "socket")):
            c, ok = self.login("sam", "samsysop", "secret99")
            seen, name, screen = self.plea(c, key, count)
            self.check(seen and name.lower() == "sam sysop",
                       "%s: the plea counts %d" % (what, count), screen)
            if key == "BKS":
                wide = self.node_listening_everywhere()
                self.check(wide != [], "socket: ENiGMA½'s port for the door listens on every "
                           "interface (%s), as the README warns" % " ".join(wide))
            self.only_plea(c, what)
            self.check(self.back(c), "%s: ENTER goes back to the doors menu" % what, c.text())
            c.keep(a.transcripts, key.lower())
            c.hang_up()
            time.sleep(1)

        usr = self.usr()
        self.check('"SAM SYSOP",6' in usr.upper() and '"JOE CALLER",2' in usr.upper(),
                   "BECK!.USR holds Sam 6 and Joe 2", repr(usr))
        err = self.lintel_err()
        self.check(err == "", "LINTEL.ERR is empty", err)
        self.warnings()
        self.whole_streams()
        return 1 if self.failed else 0

    def whole_streams(self):
        """No diagnostic anywhere in what any caller received, not only on
        the screens looked at."""
        for path in sorted(glob.glob(os.path.join(self.args.transcripts, "*.raw"))):
            charset = "utf-8" if "utf8" in path else "cp437"
            text = open(path, "rb").read().decode(charset, errors="replace")
            plain = EARLY_END.sub("", re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text))
            found = STRAY.search(plain)
            self.check(found is None, "%s: no diagnostic in the whole stream"
                       % os.path.basename(path), found.group(0) if found else "")

    def node_listening_everywhere(self):
        out = subprocess.run(["ss", "-ltnpH"], capture_output=True, text=True).stdout
        return [line.split()[3] for line in out.splitlines()
                if '"node"' in line and re.match(r"(\*|0\.0\.0\.0|\[::\]):", line.split()[3])]

    def door_run_ends(self, c, key):
        """Runs the door and returns what came until the doors menu was back."""
        self.dismiss_popup(c)
        start = len(c.raw)
        c.send(key + "\r")
        back = c.wait(lambda s: b"Doors Menu" in bytes(c.raw[start:]) and "...cmd:" in s,
                      seconds=30)
        return back, bytes(c.raw[start:])

    # What the README warns of: a node without its configuration, and a door
    # folder the BBS's user cannot write.
    def warnings(self):
        a = self.args
        cfg = os.path.join(a.door, "DOOR1.CFG")
        os.rename(cfg, cfg + ".off")
        try:
            c, _ = self.login("sam", "samsysop", "secret99")
            back, seen = self.door_run_ends(c, "BK")
            self.check(back and b"Loading" not in seen,
                       "no DOOR1.CFG: a cleared screen and back to the doors menu")
            early = seen.decode("cp437", errors="replace")
            self.check("File not found  Aborting" in early and
                       "To see what is wrong, run: beckon --check DOOR1.CFG" in early,
                       "no DOOR1.CFG: the short message and the --check line, no path",
                       early[-300:])
            self.check(re.search(r"ERROR # +53 ", self.lintel_err()) is not None,
                       "no DOOR1.CFG: error 53 in LINTEL.ERR", self.lintel_err())
            self.clean(c, "no DOOR1.CFG")
            c.keep(a.transcripts, "nocfg")
            c.hang_up()
        finally:
            os.rename(cfg + ".off", cfg)
        time.sleep(1)
        before = (self.usr(), self.lintel_err())
        owner = os.stat(a.door)
        subprocess.run(["chown", "-R", "root:root", a.door], check=True)
        try:
            c, _ = self.login("sam", "samsysop", "secret99")
            back, seen = self.door_run_ends(c, "BK")
            self.check(back and b"Loading" in seen and b"you have played" not in seen,
                       "door folder owned by root: the loading line, then back to the menu")
            self.check((self.usr(), self.lintel_err()) == before,
                       "door folder owned by root: nothing counted, nothing in LINTEL.ERR")
            self.clean(c, "door folder owned by root")
            c.keep(a.transcripts, "rootowned")
            c.hang_up()
            # The README's way to record it without a system log: LINTEL_LOG
            # in the entry's env; ENiGMA½ picks the changed menu file up.
            log = os.path.join(a.log, "beckon.log")
            menu = open(a.menu, encoding="utf-8").read()
            with open(a.menu, "w", encoding="utf-8") as f:
                f.write(menu.replace("        io: stdio\n", "        io: stdio\n"
                                     '        env: { LINTEL_LOG: "%s" }\n' % log, 1))
            time.sleep(5)
            c, _ = self.login("sam", "samsysop", "secret99")
            back, _ = self.door_run_ends(c, "BK")
            logged = open(log, encoding="utf-8").read() if os.path.exists(log) else ""
            self.check(back and re.search(r"node 1: error 75 .*BECK!\.USR", logged) is not None,
                       "door folder owned by root: LINTEL_LOG in env records error 75", logged)
            c.hang_up()
            with open(a.menu, "w", encoding="utf-8") as f:
                f.write(menu)
        finally:
            subprocess.run(["chown", "-R", "%d:%d" % (owner.st_uid, owner.st_gid), a.door],
                           check=True)


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--door", required=True)
    p.add_argument("--drop", required=True)
    p.add_argument("--transcripts", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--program", required=True)
    p.add_argument("--menu", required=True)
    sys.exit(Run(p.parse_args()).main())
