#!/usr/bin/env python3
"""Pastes the ENiGMA½ set-up as a sysop would, with the kit's own paths in
place of the README's: /home/enigma, the package's examples folder and the
installed program.

  paste.py install README.md HOME EXAMPLES PROGRAM
      prints the README's install commands (the first indented block under
      "## Install") as a shell script, run as root: "sudo " dropped, the
      package's dpkg line left out (the kit installs PROGRAM itself).
  paste.py menu doors.hjson MENU_FILE HOME PROGRAM
      pastes part 1 of doors.hjson (the menu entries) at the top of the
      menus: { } block of MENU_FILE, and part 2 (the keys) at the top of
      doorsMainMenu's submit: [ ] list.
  paste.py oneline MENU_FILE
      writes the first pasted key entry of MENU_FILE on one line, as the
      README warns not to."""
import re
import sys

def localize(text, home, program, examples=None):
    if examples is not None:
        text = text.replace("/usr/share/doc/beckon/examples", examples)
    text = text.replace("/usr/bin/beckon", program)
    return text.replace("/home/enigma", home)


def install_block(readme):
    lines = open(readme, encoding="utf-8").read().split("\n")
    start = lines.index("## Install")
    block = []
    for line in lines[start + 1:]:
        if line.startswith("    "):
            block.append(line[4:])
        elif block and line.strip() == "":
            block.append("")
        elif block:
            break
        elif line.startswith("#"):
            break
    while block and block[-1] == "":
        block.pop()
    if not block:
        raise SystemExit("no install commands under ## Install in " + readme)
    return block


def install(readme, home, examples, program):
    out = []
    for line in install_block(readme):
        if "dpkg -i" in line:
            continue
        out.append(re.sub(r"\bsudo ", "", localize(line, home, program, examples)))
    print("\n".join(out))


def menu(doors, menu_file, home, program):
    text = localize(open(doors, encoding="utf-8").read(), home, program)
    parts = re.split(r"^// 2\..*$", text, maxsplit=1, flags=re.M)
    if len(parts) != 2:
        raise SystemExit("doors.hjson has no part 2 (the keys)")
    entries, keys = parts
    target = open(menu_file, encoding="utf-8").read()
    menus = re.search(r"^\s*menus: \{\n", target, flags=re.M)
    target = target[: menus.end()] + entries + "\n" + target[menus.end():]
    main = target.index("doorsMainMenu: {")
    submit = re.compile(r"^\s*submit: \[\n", flags=re.M).search(target, main)
    target = target[: submit.end()] + keys + "\n" + target[submit.end():]
    open(menu_file, "w", encoding="utf-8").write(target)


def oneline(menu_file):
    text = open(menu_file, encoding="utf-8").read()
    entry = re.compile(r"\{\n\s*(value: \{ command: \"BK\" \})\n\s*(action: \S+)\n\s*\}")
    text, n = entry.subn(r"{ \1, \2 }", text, count=1)
    if n != 1:
        raise SystemExit("no key entry for BK in " + menu_file)
    open(menu_file, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    if sys.argv[1:2] == ["install"] and len(sys.argv) == 6:
        install(*sys.argv[2:])
    elif sys.argv[1:2] == ["menu"] and len(sys.argv) == 6:
        menu(*sys.argv[2:])
    elif sys.argv[1:2] == ["oneline"] and len(sys.argv) == 3:
        oneline(sys.argv[2])
    else:
        raise SystemExit(__doc__)
