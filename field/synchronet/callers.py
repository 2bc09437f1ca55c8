#!/usr/bin/python3
"""The scripted callers of the Synchronet field kit, one check per line.

Usage: callers.py PORT DOOR_DIR TRANSCRIPT_DIR

Each caller logs on with a name and password (made beforehand with
makeuser), picks Online programs in Synchronet's shell and Beckon in its
door list, and reads the door's screens through a pyte terminal (caller.py).
The checks: the plea with run counts 1 and 2, ENTER back to the BBS's door
list, a caller who hangs up at the plea (the node comes back and the next
call counts on), two nodes at once, a UTF-8 caller, and that nothing stray
(a diagnostic of the door's, or the BBS's error text) reaches any caller's
screen, also when the door meets a set-up mistake (BECK!.USR missing).
Prints PASS or FAIL per check, writes each caller's bytes to
TRANSCRIPT_DIR, and exits 1 if any check failed.
"""
import os
import re
import sys
import threading
import time

from caller import CallFailed, Caller

PASSWORD = "fieldpass"
PLEA_NAME = re.compile(r"(\S+(?: \S+)*) you have played\s*$")
PLEA_COUNT = re.compile(r"this door (\d+) time\(s\) so far\.")
# Text that must never reach a caller: the door's diagnostic line (it names
# the program), and what Synchronet prints when something it runs fails.
# A NUL is what Synchronet leaves of the line end of a standard-error line it
# forwards.
STRAY = [re.compile(p) for p in (r"beckon:", r"LINTEL", r"!ERROR", r"[Ee]rror \d+",
                                 r"not found in", r"The sysop has been notified", r"\x00")]

results = []


def check(name, ok, detail=""):
    results.append(ok)
    print("%s  %s%s" % ("PASS" if ok else "FAIL", name, (": " + detail) if detail and not ok else ""))
    sys.stdout.flush()


def stray_in(text):
    return [p.pattern.replace(r"\x00", "NUL") for p in STRAY if p.search(text)]


class Call:
    """One caller from logon to the BBS's door list."""

    def __init__(self, port, user, transcripts, charset="cp437"):
        self.user, self.transcripts = user, transcripts
        self.c = self._connect(port, user, charset)
        self.c.send(user + "\r")
        self.c.expect("PW:")
        self.c.send(PASSWORD + "\r")
        seen = self.c.mark()
        deadline = time.monotonic() + 60
        answered = 0.0
        while "Command:" not in self.c.since(seen):  # the shell's main menu
            if time.monotonic() > deadline:
                raise CallFailed("%s: no main menu:\n%s" % (user, self.c.screen_text()))
            # A pause on the way ("[Hit a key]", "Continue?"): the line the
            # cursor is on asks; keys sent before it is drawn may be dropped,
            # so ask again while the question stays.
            asking = self.c.screen.display[self.c.screen.cursor.y]
            if ("[Hit a key]" in asking or "Continue?" in asking) and time.monotonic() - answered > 2:
                answered = time.monotonic()
                self.c.send("\r")
            self.c.pump(0.3)
        self.c.send("O\r")
        self.c.expect("Program:", since=seen)

    @staticmethod
    def _connect(port, user, charset):
        """A call that reaches the login prompt; while every node is still
        busy with the last calls' log-offs, the BBS says so and hangs up."""
        deadline = time.monotonic() + 60
        while True:
            c = Caller(port, user, charset=charset)
            while "NN:" not in c.since(0) and "nodes are in use" not in c.since(0):
                if c.closed or time.monotonic() > deadline:
                    raise CallFailed("%s: no login prompt:\n%s" % (user, c.screen_text()))
                c.pump(0.2)
            if "NN:" in c.since(0):
                return c
            c.hang_up()
            if time.monotonic() > deadline:
                raise CallFailed("%s: every node stayed in use" % user)
            time.sleep(1)

    def run_door(self):
        """Picks Beckon; returns (mark before the door, the plea's name and count)."""
        start = self.c.mark()
        self.c.send("1")
        self.c.expect("time(s) so far.", seconds=30, since=start)
        self.c.pump(0.5)
        return start, read_plea(self.c.screen.display)

    def enter_back(self, start):
        """ENTER at the plea; True when the BBS's door list is back."""
        before = self.c.mark()
        self.c.send("\r")
        self.c.expect("Program:", seconds=30, since=before)
        return self.c.since(start)

    def leave(self):
        self.save()
        self.c.hang_up()

    def save(self):
        path = os.path.join(self.transcripts, self.user.replace(" ", "_") + ".bin")
        with open(path, "ab") as f:
            f.write(bytes(self.c.received))


def read_plea(lines):
    """(name, count) from the plea's two lines of text, or None."""
    for line, below in zip(lines, lines[1:]):
        name, count = PLEA_NAME.search(line.rstrip()), PLEA_COUNT.search(below)
        if name and count:
            return name.group(1), int(count.group(1))
    return None


def counts(door_dir):
    with open(os.path.join(door_dir, "BECK!.USR"), encoding="latin-1") as f:
        return f.read()


def scenario_counts(port, door_dir, out):
    for expected in (1, 2):
        call = Call(port, "CALLER ONE", out)
        start, plea = call.run_door()
        check("plea shown to CALLER ONE, count %d" % expected,
              plea == ("CALLER ONE", expected), "plea read %r" % (plea,))
        shown = call.enter_back(start)
        check("ENTER at the plea goes back to the BBS's door list (call %d)" % expected, True)
        check("nothing stray on the screen (call %d)" % expected, not stray_in(shown),
              "found %s" % stray_in(shown))
        call.leave()


def scenario_hang_up(port, door_dir, out):
    call = Call(port, "CALLER TWO", out)
    _, plea = call.run_door()
    check("plea shown to CALLER TWO, count 1", plea == ("CALLER TWO", 1), "plea read %r" % (plea,))
    call.leave()  # hangs up at the plea
    time.sleep(1)  # let the BBS see the hang-up before looking for the door
    deadline = time.monotonic() + 30
    while doors_running() and time.monotonic() < deadline:
        time.sleep(0.5)
    check("the door ends after a hang-up", not doors_running(), "a beckon process is left")
    call = Call(port, "CALLER TWO", out)
    start, plea = call.run_door()
    check("after the hang-up the node takes a call and the count goes on (2)",
          plea == ("CALLER TWO", 2), "plea read %r" % (plea,))
    shown = call.enter_back(start)
    check("nothing stray on the screen after a hang-up", not stray_in(shown), "found %s" % stray_in(shown))
    call.leave()


def scenario_two_nodes(port, door_dir, out):
    first = Call(port, "CALLER ONE", out)
    second = Call(port, "CALLER TWO", out)
    pleas = {}
    errors = []

    def run(call):
        try:
            pleas[call.user] = call.run_door()
        except CallFailed as failed:
            errors.append(str(failed))

    threads = [threading.Thread(target=run, args=(call,)) for call in (first, second)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    both = not errors and pleas["CALLER ONE"][1] == ("CALLER ONE", 3) \
        and pleas["CALLER TWO"][1] == ("CALLER TWO", 3)
    check("two nodes at the plea at once, each with its own count (3 and 3)", both,
          "; ".join(errors) or repr({k: v[1] for k, v in pleas.items()}))
    for call in (first, second):
        if call.user in pleas:
            shown = call.enter_back(pleas[call.user][0])
            check("nothing stray on node screen of %s" % call.user, not stray_in(shown),
                  "found %s" % stray_in(shown))
        call.leave()


def scenario_utf8(port, door_dir, out):
    call = Call(port, "UTF CALLER", out, charset="utf-8")
    start, plea = call.run_door()
    check("plea shown to a UTF-8 caller, count 1", plea == ("UTF CALLER", 1), "plea read %r" % (plea,))
    screen = call.c.screen_text()
    check("the UTF-8 caller sees the box drawn in UTF-8", "═" in screen and "│" in screen
          and "\ufffd" not in call.c.since(start), "screen:\n" + screen)
    shown = call.enter_back(start)
    check("nothing stray on the UTF-8 caller's screen", not stray_in(shown), "found %s" % stray_in(shown))
    call.leave()


def scenario_set_up_mistake(port, door_dir, out):
    """The sysop forgot BECK!.USR: the door says so in its files, not on the line."""
    table = os.path.join(door_dir, "BECK!.USR")
    kept = table + ".field-kit"
    os.rename(table, kept)
    try:
        call = Call(port, "CALLER ONE", out)
        start = call.c.mark()
        call.c.send("1")
        call.c.expect("Program:", seconds=30, since=start)
        shown = call.c.since(start)
        check("a set-up mistake puts nothing stray on the caller's screen", not stray_in(shown),
              "found %s in %r" % (stray_in(shown), shown[-300:]))
        call.leave()
    finally:
        os.replace(kept, table)
    logged = [name for name in ("LINTEL.ERR", "LINTEL.LOG") if os.path.exists(os.path.join(door_dir, name))]
    check("the set-up mistake is written in the door's folder", bool(logged), "no LINTEL.ERR")


BBS_UID = None  # the BBS user's: the owner of the door's folder


def doors_running():
    """Is a beckon of the BBS user's still running? (Other users' are not ours.)"""
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open("/proc/%s/comm" % pid) as f:
                    if f.read().strip() == "beckon" and os.stat("/proc/" + pid).st_uid == BBS_UID:
                        return True
            except OSError:
                pass
    return False


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    global BBS_UID
    port, door_dir, out = int(argv[1]), argv[2], argv[3]
    BBS_UID = os.stat(door_dir).st_uid
    os.makedirs(out, exist_ok=True)
    for scenario in (scenario_counts, scenario_hang_up, scenario_two_nodes, scenario_utf8,
                     scenario_set_up_mistake):
        try:
            scenario(port, door_dir, out)
        except (CallFailed, OSError) as failed:
            check(scenario.__name__, False, str(failed))
    print("BECK!.USR now holds:\n" + counts(door_dir))
    failed = results.count(False)
    print("%d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
