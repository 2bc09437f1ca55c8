#!/usr/bin/python3
"""Adds the door to a Synchronet BBS through SCFG, the sysop's own tool, by
the menu path and the settings the set-up's README gives.

Usage: scfg_install.py SBBS_DIR COMMAND_LINE [DROP_FILE_TYPE [TRANSLATE]]

SCFG runs in its plain-text interface (-iD), where every menu is a numbered
list: each step picks the item by its text, never by its number, so a step
whose text is not on the menu fails here as it would fail a sysop following
the README. DROP_FILE_TYPE is the text of the drop file item, by default the
52-line DOOR.SYS; TRANSLATE is the answer to Translate Character Set, by
default Yes (No only to see what it changes). Prints the dialogue, and the questions SCFG asked after
"I/O Method", which the README must name.
"""
import os
import re
import sys

import pexpect

PROMPT = re.compile(r"(Which \([^)]*\): |\(maxlen=\d+\): |Add before which \([^)]*\): "
                    r"|\n[^\n\[]*\? )")


class Scfg:
    def __init__(self, sbbs_dir):
        env = dict(os.environ, SBBSCTRL=os.path.join(sbbs_dir, "ctrl"), TERM="dumb")
        self.child = pexpect.spawn(os.path.join(sbbs_dir, "exec", "scfg"), ["-iD", "-y"],
                                   env=env, encoding="latin-1", timeout=20)
        self.child.logfile_read = sys.stdout
        self.menu_title = ""
        self.items = {}
        self.pending = None

    def _prompt(self):
        if self.pending is not None:
            prompt, self.pending = self.pending, None
            return prompt
        self.child.expect(PROMPT)
        shown = self.child.before
        titles = re.findall(r"^\[(.*?)\s*\]\s*$", shown, re.MULTILINE)
        if titles:
            self.menu_title = titles[-1].strip()
            block = shown[shown.rindex("[" ):]
            self.items = {}
            for number, text in re.findall(r"^\s*(\d+): (.*?)\s*$", block, re.MULTILINE):
                self.items[text] = number
        return self.child.after

    def pick(self, label):
        """Chooses the item of the current menu whose text starts with label."""
        self._prompt()
        found = [n for text, n in self.items.items() if text.startswith(label)]
        if len(found) != 1:
            sys.exit("\nSCFG menu [%s] has no single item %r: %s"
                     % (self.menu_title, label, sorted(self.items)))
        self.child.send(found[0] + "\r")
        return self.menu_title

    def key(self, keys):
        """Answers the current prompt with a key, e.g. A for Add, Q for Quit."""
        self._prompt()
        self.child.send(keys + "\r")

    def peek(self):
        """The next prompt, left for the next step to answer."""
        self.pending = self._prompt()
        return self.pending

    def yesno(self, answer):
        """Answers a Yes/No question; returns the question as SCFG asked it."""
        prompt = self._prompt()
        if not prompt.endswith("? "):
            sys.exit("\nSCFG asked %r where a Yes/No question was expected" % prompt)
        self.child.send(answer[0] + "\r")
        return prompt.strip()

    def text(self, value):
        """Answers a text question (the prompt ends in (maxlen=N):)."""
        prompt = self._prompt()
        if "maxlen" not in prompt:
            sys.exit("\nSCFG asked %r where a text was expected" % prompt)
        self.child.send(value + "\r")


def main(argv):
    if len(argv) not in (3, 4, 5):
        sys.exit(__doc__)
    sbbs_dir, command = argv[1], argv[2]
    drop_file = argv[3] if len(argv) >= 4 else "GAP (extended)"
    translate = argv[4] if len(argv) == 5 else "Yes"
    s = Scfg(sbbs_dir)
    # External Programs -> Online Programs (Doors) -> Main -> Online Programs... -> Add
    s.pick("External Programs")
    s.pick("Online Programs (Doors)")
    s.pick("Main")
    s.pick("Online Programs...")
    s.key("A")
    s._prompt()  # "Add before which": after the last one
    s.child.send(str(len(s.items) + 1) + "\r")
    s.text("Beckon")
    s.text("BECKON")
    s.pick("Beckon")

    s.pick("Start-up Directory")
    s.text("../xtrn/beckon")
    s.pick("Command Line")
    s.text(command)
    s.pick("Access Requirements")
    s.pick("Requirement String")
    s.text("ANSI")
    s.key("Q")
    s.pick("Multiple Concurrent Users")
    s.yesno("Yes")
    s.pick("Native Executable")
    s.yesno("Yes")
    s.pick("I/O Method")
    s.pick("Standard")
    asked = [s.yesno("No")]  # Program Uses WWIV Color Codes
    asked.append(s.yesno("Yes"))  # Echo Keyboard Input
    asked.append(s.yesno(translate))  # Translate Character Set
    s.pick("Use Shell or New Context")
    s.yesno("No")
    s.pick("BBS Drop File Type")
    s.pick(drop_file)
    while s.peek().endswith("? "):  # Use Real Names (when aliases are allowed), Lowercase Filename
        asked.append(s.yesno("No"))
    s.pick("Place Drop File In")
    s.pick("Node Directory")
    while not s.peek().startswith("\nExit SCFG?"):  # back out of every menu; -y saves
        s.key("Q")
    s.yesno("Yes")
    s.child.expect(pexpect.EOF)
    print("\nSCFG asked after I/O Method: %s" % ", ".join(asked[:3]))
    print("SCFG asked after the drop file type: %s" % (", ".join(asked[3:]) or "nothing"))


if __name__ == "__main__":
    main(sys.argv)
