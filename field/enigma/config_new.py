#!/usr/bin/env python3
"""Answers ENiGMA's own `oputil.js config new` questions on a pseudo-terminal,
as a sysop would type them: a new configuration at the default path, the
board's name, the first message conference and area, logging at Debug.

Usage: config_new.py ENIGMA_DIR BOARD_NAME"""
import os
import pty
import re
import select
import sys
import time


def run(enigma_dir, board):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(enigma_dir)
        os.execvp("node", ["node", "oputil.js", "config", "new"])
    seen = b""
    answers = [
        (rb"Create a new configuration\?", b"y\r"),
        (rb"Configuration path:", b"\r"),
        (rb"BBS name:", board.encode() + b"\r"),
        (rb"First message conference:", b"\r"),
        (rb"Conference description:", b"\r"),
        (rb"First area in message conference:", b"\r"),
        (rb"Area description:", b"\r"),
        # The list starts on Info; one step down is Debug, which logs each
        # door's start and exit.
        (rb"Logging level:", b"\x1b[B\r"),
    ]
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        r, _, _ = select.select([fd], [], [], 1)
        if not r:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        plain = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", seen)
        if answers and re.search(answers[0][0], plain):
            os.write(fd, answers[0][1])
            answers.pop(0)
            seen = b""
    _, status = os.waitpid(pid, 0)
    if answers:
        sys.stderr.write("oputil config new: no question %r\n" % answers[0][0])
        return 1
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], sys.argv[2]))
