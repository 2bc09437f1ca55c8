#!/usr/bin/python3
"""Sets keys in one of Synchronet's .ini files the way its own tools write them.

Usage: ini_set.py FILE SECTION KEY=VALUE [KEY=VALUE ...]

A section header may carry a description after the brackets ("[BBS] Terminal
Server"); an empty SECTION is the keys before the first header. Keys keep
their indentation and spacing around "=". A key the section lacks is added
at its top, a section the file lacks at its end.
"""
import re
import sys


def set_keys(lines, section, pairs):
    header = re.compile(r"^\[" + re.escape(section) + r"\]", re.IGNORECASE)
    start = next((i for i, line in enumerate(lines) if header.match(line)), None)
    if not section:
        start = -1
    elif start is None:
        lines.append("[%s]\n" % section)
        start = len(lines) - 1
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("[")), len(lines))
    for key, value in pairs:
        pattern = re.compile(r"^(\s*)" + re.escape(key) + r"(\s*=\s*).*$", re.IGNORECASE)
        for i in range(start + 1, end):
            found = pattern.match(lines[i].rstrip("\n"))
            if found:
                lines[i] = found.group(1) + key + found.group(2) + value + "\n"
                break
        else:
            lines.insert(start + 1, ("\t" if section else "") + "%s=%s\n" % (key, value))
            end += 1


def main(argv):
    if len(argv) < 4 or any("=" not in pair for pair in argv[3:]):
        sys.exit(__doc__)
    path, section = argv[1], argv[2]
    with open(path, encoding="latin-1") as f:
        lines = f.readlines()
    set_keys(lines, section, [pair.split("=", 1) for pair in argv[3:]])
    with open(path, "w", encoding="latin-1") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main(sys.argv)
