#!/usr/bin/env python3
"""The settings described once: every setting that `beckon --help` lists,
from the door's settings table, is named with the same default in the
manual page's ENVIRONMENT section and in docs/toolkit.md's table, and
neither document names a LINTEL_ setting that --help does not.
Usage: settings_docs_test.py BECKON MANPAGE TOOLKIT_MD"""
import re
import subprocess
import sys

ENTRY = re.compile(r"^  (\S+) +(.*)$")


def help_settings(beckon):
    """(shown name, default) per --help entry, continuation lines joined."""
    text = subprocess.run([beckon, "--help"], capture_output=True, text=True, check=True).stdout
    block = text.split("Settings (environment):\n", 1)[1].split("\n\n", 1)[0]
    entries, current = [], None
    for line in block.splitlines():
        m = ENTRY.match(line)
        if m and m.group(1).startswith("LINTEL_"):
            current = [m.group(1), m.group(2)]
            entries.append(current)
        elif line.startswith("  ") and not m and current:
            current[1] += " " + line.strip()
        else:
            current = None
    found = []
    for name, text in entries:
        d = re.search(r"\(default ([^)]*)\)$", text)
        found.append((name, d.group(1) if d else ""))
    return found


def base(name):
    """LINTEL_COM1..4 -> LINTEL_COM1, LINTEL_PORT_<HEX> -> LINTEL_PORT_."""
    return re.sub(r"(\.\..*|<.*)$", "", name)


def man_entries(page):
    """The ENVIRONMENT section's top-level entries: tag text -> body text."""
    src = open(page, encoding="utf-8").read()
    section = src.split(".SH ENVIRONMENT", 1)[1].split("\n.SH ", 1)[0]
    entries, depth, tag_next, current = {}, 0, False, None
    for line in section.splitlines():
        plain = re.sub(r"\\f.|\\-|\\e", lambda m: "-" if m.group(0) == "\\-" else "", line)
        plain = re.sub(r"^\.(BR|BI|RB|IR|B|I)\s+", "", plain).replace('"', "")
        if line.startswith(".RS"):
            depth += 1
        elif line.startswith(".RE"):
            depth -= 1
        elif line.startswith(".TP") and depth == 0:
            tag_next = True
        elif tag_next:
            current = plain.replace(" ", "")
            entries[current] = ""
            tag_next = False
        elif current is not None and not line.startswith("."):
            entries[current] += " " + plain
        elif current is not None:
            entries[current] += " " + plain
    return entries


def toolkit_rows(guide):
    rows = {}
    for line in open(guide, encoding="utf-8"):
        if line.startswith("| `LINTEL_"):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            rows[cells[0].replace("`", "")] = cells
    return rows


def main():
    beckon, page, guide = sys.argv[1:4]
    failed = []
    settings = help_settings(beckon)
    if not settings:
        failed.append("--help lists no settings")
    man = man_entries(page)
    rows = toolkit_rows(guide)
    for name, default in settings:
        key = base(name)
        entry = next((body for tag, body in man.items() if key in tag), None)
        if entry is None:
            failed.append(f"{name} has no entry in the manual page's ENVIRONMENT")
        row = next((cells for tag, cells in rows.items() if key in tag), None)
        if row is None:
            failed.append(f"{name} has no row in docs/toolkit.md")
        for word in [w for w in default.split(" or ") if w]:
            if entry is not None and not re.search(rf"default.*\b{re.escape(word)}\b", entry,
                                                   re.S | re.I):
                failed.append(f"the manual page does not give {name} the default {word}")
            if row is not None and word not in row[-1].replace("`", ""):
                failed.append(f"docs/toolkit.md does not give {name} the default {word}")
    known = {base(n) for n, _ in settings}
    for tag in list(man) + list(rows):
        for named in re.findall(r"LINTEL_[A-Z_]+[0-9]?", tag):
            stem = named.rstrip("0123456789")
            if not any(k.rstrip("0123456789") == stem or named.startswith(k) for k in known):
                failed.append(f"{named} is documented but --help does not list it")
    for f in failed:
        print("FAIL: " + f)
    if not failed:
        print(f"PASS: {len(settings)} settings named alike in --help, the manual page and "
              "docs/toolkit.md")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
