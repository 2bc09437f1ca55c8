#!/usr/bin/env python3
"""Writes CODE-MAP.md: one line per source file, taken from the paragraph
that opens each file (what it owns). With --check it writes nothing and
exits 1 when CODE-MAP.md differs from what it would write."""
import difflib
import os
import subprocess
import sys

HEADER = """# Code map

One line per file: what it owns, from the paragraph that opens it.
Dependencies run app -> door -> {dropfile, screen} -> door/base -> platform,
and inside platform console -> keys -> os and line -> os; lintel/lintel.h,
the toolkit's public interface, sits on door, and app/main builds on it;
tests/support holds the fakes and helpers that know the door.
`scripts/check-layers.py` checks it.
Regenerate with `python3 scripts/code-map.py`.

Error line codes (`errLine` in LINTEL.ERR), by module: door core 10-990
(start-up 10-50, input 110-160, sysop keys 200, chat 300-320, shell 400,
shutdown 500-520, prompts 600-610), display 1000s, box drawing 1100s,
clears 1200s, status line 1300s, file display 1400s, drop-file readers
2000s, writers 3000s; 0 where no label applies (the application's own
code). A door's own labels take 5000 and up.
"""

SOURCE = (".h", ".cc", ".c", ".sh", ".py")


def opening(path):
    lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    text = []
    for line in lines:
        s = line.strip()
        if s.startswith("#!") or s.startswith("#include") or s.startswith("#pragma"):
            if text:
                break
            continue
        if s.startswith('"""'):
            s = "#" + s.strip('"')
        if s.startswith("/*") or s.startswith("*"):
            s = "//" + s.lstrip("/*").removesuffix("*/")
        if s.startswith("//") or s.startswith("#") or (text and s and not s.endswith(":")):
            body = s.lstrip("/#").strip().removesuffix('"""')
            if not body:
                if text:
                    break
                continue
            text.append(body)
            if body.endswith("."):
                break
        elif text or s:
            break
    return " ".join(text)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    files = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True,
                           check=True).stdout.split()
    files = sorted(f for f in files if f.endswith(SOURCE) or f == ".ci/run")
    out = [HEADER]
    folder = None
    for f in files:
        d = os.path.dirname(f) or "."
        if d != folder:
            out.append(f"\n## {d}\n")
            folder = d
        out.append(f"- `{f}`: {opening(os.path.join(root, f))}")
    text = "\n".join(out) + "\n"
    path = os.path.join(root, "CODE-MAP.md")
    if "--check" in sys.argv[1:]:
        with open(path, encoding="utf-8") as fh:
            old = fh.read()
        if old == text:
            return 0
        sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), text.splitlines(True),
                                                   "CODE-MAP.md", "regenerated"))
        print("CODE-MAP.md is out of date: run python3 scripts/code-map.py")
        return 1
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
