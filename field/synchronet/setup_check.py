#!/usr/bin/python3
"""Checks that the installed set-up keeps the door's standard error off the
caller's screen, and that the README tells the sysop why.

Usage: setup_check.py XTRN_INI README

For a Standard I/O program, Synchronet logs each line of standard error and
also sends it to the caller unless "Translate Character Set" is off, and off
leaves a UTF-8 caller with CP437 bytes. So the set-up keeps translation on
and relies on the door writing nothing to a pipe on descriptor 2, which it
does unless LINTEL_STDERR=on: the command line must not set it, and the
README must say both. Prints PASS or FAIL per check; exits 1 on a FAIL.
"""
import re
import sys

XTRN_BIN = 1 << 11  # "Translate Character Set" No


def program(xtrn_ini, code="BECKON"):
    keys, inside = {}, False
    with open(xtrn_ini, encoding="latin-1") as f:
        for line in f:
            if line.startswith("["):
                inside = re.match(r"\[prog:[^:]+:%s\]" % code, line, re.IGNORECASE) is not None
            elif inside and "=" in line:
                key, value = line.strip().split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    door = program(argv[1])
    with open(argv[2], encoding="utf-8") as f:
        readme = f.read()
    settings = int(door.get("settings", "0"), 0)
    checks = [
        ("the door is installed", bool(door)),
        ("Translate Character Set is Yes (UTF-8 callers get UTF-8)", not settings & XTRN_BIN),
        ("the command line leaves LINTEL_STDERR unset", "LINTEL_STDERR" not in door.get("cmd", "")),
        ("the README names Translate Character Set", "Translate Character Set" in readme),
        ("the README says to leave LINTEL_STDERR unset",
         re.search(r"LINTEL_STDERR[^\n]*\n?[^\n]*(unset|caller)", readme) is not None),
    ]
    for name, ok in checks:
        print("%s  %s" % ("PASS" if ok else "FAIL", name))
    return 0 if all(ok for _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
