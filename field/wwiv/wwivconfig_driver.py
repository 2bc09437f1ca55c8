#!/usr/bin/env python3
"""WWIV's own configuration program, wwivconfig, driven on a pseudo-terminal
as a sysop types at it: "initialize" makes the data files of a new BBS,
"sysop" answers "Would you like to create a sysop account now?" and fills
in the sysop's account (user 1). Run in the BBS root as the BBS's user; the
screens it saw are printed, so a step that WWIV changed shows where."""
import os
import sys
import time

import pexpect
import pyte

SYSOP = ["SAM SYSOP", "Sam Sysop", "SECRET", "555-555-1212"]


class Program:
    def __init__(self, args):
        self.child = pexpect.spawn("./wwivconfig", args, dimensions=(25, 80), timeout=30)
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            try:
                self.stream.feed(self.child.read_nonblocking(65536, timeout=0.2))
            except pexpect.TIMEOUT:
                pass
            except pexpect.EOF:
                return False
        return True

    def wait_for(self, text, seconds=20):
        end = time.time() + seconds
        while text not in self.text():
            if time.time() > end or not self.pump(0.3):
                print(self.text())
                sys.exit("wwivconfig never showed " + repr(text))
        print(self.text())

    def send(self, keys):
        self.child.send(keys.encode("latin-1"))

    def end(self, seconds=20):
        """Reads until the program ends (or seconds pass); its exit status."""
        self.pump(seconds)
        self.child.close()
        return self.child.exitstatus


def initialize():
    program = Program(["--initialize"])
    status = program.end(120)
    print(program.text())
    if status != 0 or not os.path.exists("config.json"):
        sys.exit("wwivconfig --initialize made no config.json")


def sysop():
    program = Program([])
    program.wait_for("create a sysop account now?")
    program.send("Y")
    program.wait_for("Sysop Name/Handle:")
    for value in SYSOP:
        program.send(value + "\r")
        program.pump(0.5)
    program.send("\x1b")
    program.wait_for("Q. Quit")
    program.send("Q")
    program.end(5)


if __name__ == "__main__":
    {"initialize": initialize, "sysop": sysop}[sys.argv[1]]()
