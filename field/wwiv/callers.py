#!/usr/bin/env python3
"""The scripted callers of the WWIV field kit, each a telnet call to wwivd
that logs on by user number, opens On-Line Programs (".") and runs a Beckon
chain: the plea and ENTER back to WWIV's menu with counts 1 and 2, each of
the README's three chains, a caller who hangs up at the plea, two callers in
the door at once (the second answers "Care to join in?"), a UTF-8 caller
whom an earlier door counted under the name with a trailing blank, and a
caller whose terminal reports its window size during the plea. Every
call is checked for stray text (a diagnostic, an error) on the caller's
screen; BECK!.USR and LINTEL.ERR are checked in the door's folder. One line
per check; the exit code is the number of checks that failed."""
import argparse
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from telnet_caller import Caller  # noqa: E402

PASSWORD = "SECRET"
MENU = "[General]:"
PLEA = "time(s) so far."
STRAY = re.compile(r"beckon:|LINTEL|[Ee]rror|not found|Configuration", re.M)
JOE, ANN, UTF = 2, 3, 4
NAMES = {JOE: "JOE CALLER", ANN: "ANN CALLER", UTF: "UTF CALLER"}

failures = 0


def check(ok, what, detail=""):
    global failures
    print(("PASS " if ok else "FAIL ") + what + ("" if ok or not detail else ": " + detail))
    if not ok:
        failures += 1
    return ok


class Call:
    open_calls = []

    def __init__(self, args, user, label, utf8=False, naws=False):
        self.args, self.user, self.label = args, user, label
        self.caller = Caller(args.port, utf8=utf8, naws=naws)
        Call.open_calls.append(self)

    @classmethod
    def end_all(cls):
        """Hangs up every call a failed step left open, so its node is free."""
        for call in cls.open_calls:
            if not call.caller.closed:
                call.caller.hang_up()
            call.save()
        cls.open_calls = []
        time.sleep(2)

    def save(self):
        path = os.path.join(self.args.transcripts, f"{self.label}.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.caller.text)
            f.write("\n\n---- screen at the end ----\n" + self.caller.screen_text() + "\n")

    def logon(self):
        c = self.caller
        if not c.wait("NN:", seconds=30):
            return check(False, f"{self.label}: WWIV's logon prompt", c.screen_text())
        c.send(f"{self.user}\r")
        c.wait("PW:")
        c.send(PASSWORD + "\r")
        # The logon screens: pauses and questions until the main menu.
        for _ in range(20):
            seen = c.wait("More?", "[PAUSE]", "Hit any key", "New Messages?", "mail now?",
                          MENU, seconds=20)
            if seen == MENU:
                return True
            if seen is None:
                return check(False, f"{self.label}: WWIV's main menu", c.screen_text())
            c.send("N" if seen.endswith("?") and seen != "More?" else "\r")
        return check(False, f"{self.label}: WWIV's main menu", c.screen_text())

    def open_chain(self, number, join=False):
        c = self.caller
        c.send(".")
        c.wait("Which Chain")
        c.send(str(number))  # one key: WWIV takes a digit at once below ten chains
        if join:
            seen = c.wait("Care to join in?", PLEA, seconds=10)
            check(seen == "Care to join in?", f"{self.label}: WWIV asks \"Care to join in?\"")
            if seen != PLEA:
                c.send("Y")
        self.door_from = len(c.plain())

    def plea(self, count, name=None):
        c = self.caller
        ok = c.wait(PLEA, seconds=20) is not None
        shown = c.screen_text()
        ok = ok and f"{name or NAMES[self.user]} you have played" in shown
        ok = ok and f"this door {count} time(s) so far." in shown
        return check(ok, f"{self.label}: the plea with count {count}", shown)

    def enter_back(self):
        """ENTER at the plea: WWIV's On-Line Programs menu comes back, then Q
        leaves it for the main menu."""
        c = self.caller
        c.send("\r")
        back = c.wait("Which Chain", seconds=15) is not None
        check(back, f"{self.label}: ENTER ends the door and WWIV's menu is back", c.screen_text())
        door_text = c.plain()[self.door_from : c.mark]
        stray = STRAY.findall(door_text)
        check(not stray, f"{self.label}: nothing stray on the caller's screen", repr(stray))
        c.send("Q")
        c.wait(MENU, seconds=10)

    def log_off(self):
        c = self.caller
        c.send("O")
        if c.wait("?", seconds=5):
            c.send("Y")
        c.pump(3)
        c.hang_up()


def counts(args):
    with open(os.path.join(args.root, "doors/beckon/BECK!.USR"), encoding="latin-1") as f:
        return f.read().replace("\r\n", "\n")


def add_old_entry(args, entry):
    """Appends an entry to BECK!.USR as an earlier version of the door wrote it."""
    path = os.path.join(args.root, "doors/beckon/BECK!.USR")
    lines = counts(args).split("\n")
    entries = [line for line in lines[1:] if line] + [entry]
    with open(path, "w", encoding="latin-1", newline="") as f:
        f.write("".join(line + "\r\n" for line in [str(len(entries))] + entries))


def door_processes(args):
    """The doors running in this BBS's door folder."""
    folder = os.path.join(args.root, "doors/beckon")
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().strip() == "beckon" and os.readlink(f"/proc/{pid}/cwd") == folder:
                    found.append(pid)
        except OSError:
            pass
    return found


def run(args):
    # Counts 1 and 2, ENTER back to the menu each time, on the first chain.
    joe = Call(args, JOE, "joe-dorinfo")
    if joe.logon():
        for count in (1, 2):
            joe.open_chain(1)
            if joe.plea(count):
                joe.enter_back()
        # The other two chains of the README: the socket launcher, and
        # chain.txt, whose line 3 is the caller's real name, not the handle.
        for number, label, count, name in ((2, "socket", 3, None),
                                           (3, "chain.txt", 1, "Joe Caller")):
            joe.label = f"joe-{label}"
            joe.open_chain(number)
            if joe.plea(count, name):
                joe.enter_back()
        joe.label = "joe"
        joe.log_off()
    Call.end_all()
    check('"JOE CALLER",3' in counts(args) and '"Joe Caller",1' in counts(args),
          "BECK!.USR holds JOE CALLER at 3 and Joe Caller at 1", counts(args))

    # A caller who hangs up at the plea: counted, and the door ends.
    ann = Call(args, ANN, "ann-hangup")
    if ann.logon():
        ann.open_chain(1)
        ann.plea(1)
        ann.caller.hang_up()
        time.sleep(3)
        check(not door_processes(args), "the door ends when the caller hangs up",
              " ".join(door_processes(args)))
    Call.end_all()
    check('"ANN CALLER",1' in counts(args), "BECK!.USR holds ANN CALLER at 1", counts(args))

    # Two callers in the door at once, on two nodes.
    joe = Call(args, JOE, "joe-together")
    ann = Call(args, ANN, "ann-together")
    if joe.logon() and ann.logon():
        joe.open_chain(1)
        joe.plea(4)
        ann.open_chain(1, join=True)
        ann.plea(2)
        check(len(door_processes(args)) == 2, "two doors run at once", " ".join(door_processes(args)))
        joe.enter_back()
        ann.enter_back()
        joe.log_off()
        ann.log_off()
    Call.end_all()
    check('"JOE CALLER",4' in counts(args) and '"ANN CALLER",2' in counts(args),
          "BECK!.USR holds both callers' new counts", counts(args))

    # A caller whose terminal is UTF-8, counted 5 times by an earlier door
    # under the name with a blank after it (WWIV's empty last name).
    add_old_entry(args, '"UTF CALLER ",5')
    utf = Call(args, UTF, "utf8", utf8=True)
    if utf.logon():
        utf.open_chain(1)
        if utf.plea(6):
            # WWIV sends code page 437 to every remote caller, its own menus
            # too; the door's frame must come in the same code page.
            raw = utf.caller.raw
            at = raw.find(b"Written By")
            frame_cp437 = at > 0 and b"\xb5" in raw[at - 40 : at] and "═".encode() not in raw
            check(frame_cp437 and b"\xc4\xc4\xc4" in raw,
                  "utf8: the door's frame comes in code page 437, as WWIV's own menus",
                  repr(raw[max(at - 60, 0) : at + 20]))
            utf.enter_back()
        utf.log_off()
    Call.end_all()
    check('"UTF CALLER",6' in counts(args) and '"UTF CALLER "' not in counts(args),
          "BECK!.USR keeps the old count under the name without the blank", counts(args))

    # A terminal that reports its window size (telnet NAWS) twice during the
    # plea: in STDIO mode WWIV lets parts of the reports through as keys, so
    # this is noted, not checked.
    naws = Call(args, ANN, "ann-naws", naws=True)
    if naws.logon():
        naws.open_chain(1)
        if naws.plea(3):
            for size in ((80, 25), (132, 50)):
                naws.caller.send_naws(*size)
            ended = naws.caller.wait("Which Chain", seconds=5) is not None
            print(("NOTE " if ended else "NOTE not ") +
                  "ann-naws: window-size reports in STDIO mode ended the plea")
            if ended:
                naws.caller.send("Q")
                naws.caller.wait(MENU, seconds=10)
            else:
                naws.enter_back()
        naws.log_off()

    Call.end_all()
    errors = os.path.join(args.root, "doors/beckon/LINTEL.ERR")
    check(not os.path.exists(errors), "no LINTEL.ERR in the door's folder",
          open(errors, encoding="latin-1").read() if os.path.exists(errors) else "")
    print(f"{failures} check(s) failed; transcripts in {args.transcripts}")
    return failures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=2323)
    p.add_argument("--root", default="/home/wwiv")
    p.add_argument("--transcripts", default="/tmp/field-wwiv")
    sys.exit(min(run(p.parse_args()), 100))


if __name__ == "__main__":
    main()
