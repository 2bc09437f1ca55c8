#!/usr/bin/env python3
"""Checks the layer rule on the includes of every tracked source file: an
include may only run down the layers, never up or sideways, and each
folder's library in CMakeLists.txt links exactly the folders its files
include. The application builds on the toolkit as a door outside the tree
would: it includes only the toolkit's public headers, the umbrella
lintel/lintel.h and what that reaches. Prints every breach and exits 1 if
there is one."""
import os
import re
import subprocess
import sys

# Each folder of the product and the folders it may include directly; what
# those may include is allowed too. The fakes sit beside the platform.
LAYERS = {
    "platform/os": [],
    "platform/line": ["platform/os"],
    "platform/keys": ["platform/os"],
    "platform/console": ["platform/keys", "platform/os"],
    "platform/fakes": ["platform/line", "platform/keys", "platform/os"],
    "door/base": ["platform/console", "platform/line", "platform/keys", "platform/os"],
    "screen": ["door/base"],
    "dropfile": ["door/base"],
    "door": ["screen", "dropfile", "door/base"],
    "lintel": ["door"],
    "app": ["door"],
    "app/check": ["app", "lintel"],
    "app/main": ["app/check", "app", "lintel"],
}
# The toolkit's public interface is what the umbrella header reaches; the
# application may include nothing else of the toolkit.
UMBRELLA = "lintel/lintel.h"
APPLICATION = ("app",)
# Folders that only the tests and the benchmarks may include.
TEST_ONLY = ("platform/fakes", "tests")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIBRARY = re.compile(r"^lintel_library\((\w+)\s+(\S+)((?:\s+\w+)*)\)", re.MULTILINE)
PROGRAM = re.compile(r"add_executable\((\w+)\s+(\S+)/\w+\.cc\)")


def below(folder):
    seen, todo = set(), list(LAYERS[folder])
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(LAYERS[f])
    return seen


def public_headers(root):
    seen, todo = set(), [UMBRELLA]
    while todo:
        h = todo.pop()
        if h not in seen and os.path.exists(os.path.join(root, h)):
            seen.add(h)
            todo.extend(INCLUDE.findall(open(os.path.join(root, h), encoding="utf-8").read()))
    return seen


def folder_of(path):
    d = os.path.dirname(path)
    return d if d in LAYERS else None


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    files = subprocess.run(["git", "ls-files", "*.h", "*.cc"], cwd=root, capture_output=True,
                           text=True, check=True).stdout.split()
    errors = []
    includes = {f: set() for f in LAYERS}
    public = public_headers(root)
    for path in files:
        text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        source = folder_of(path)
        for target in INCLUDE.findall(text):
            # An example door is built outside the tree: its own headers sit beside it.
            beside = path.startswith("examples/") and os.path.exists(
                os.path.join(root, os.path.dirname(path), target))
            if not os.path.exists(os.path.join(root, target)) and not beside:
                errors.append(f"{path}: includes {target}, which is not a path from the root")
                continue
            if source is None:
                continue  # tests, benchmarks and examples may use any layer
            if target.startswith(TEST_ONLY) and not source.startswith(TEST_ONLY):
                errors.append(f"{path}: product code includes the test-only {target}")
                continue
            dest = folder_of(target)
            if (source.startswith(APPLICATION) and not target.startswith(APPLICATION)
                    and target not in public):
                errors.append(f"{path}: includes {target}, which is not a public header of the "
                              f"toolkit ({UMBRELLA} does not reach it)")
            if dest is None or dest == source:
                continue
            includes[source].add(dest)
            if dest not in below(source):
                errors.append(f"{path}: includes {target}, which is not below {source}")

    cmake = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    names = {}
    libraries = []
    for name, folder, deps in LIBRARY.findall(cmake):
        names[name] = folder
        libraries.append((name, folder, deps.split()))
    for name, folder in PROGRAM.findall(cmake):
        link = re.search(r"target_link_libraries\(" + name + r"\s+PRIVATE((?:\s+\w+)*)\)", cmake)
        if link:
            libraries.append((name, folder, link.group(1).split()))
    for name, folder, deps in libraries:
        linked = {names.get(d, d) for d in deps}
        if linked != includes.get(folder, set()):
            errors.append(f"CMakeLists.txt: {name} links {sorted(linked)} but {folder} includes "
                          f"{sorted(includes.get(folder, set()))}")

    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
