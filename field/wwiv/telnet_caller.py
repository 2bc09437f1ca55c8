#!/usr/bin/env python3
"""A scripted telnet caller as the field kits use it: a socket to the BBS,
the telnet options answered as a plain terminal program does (it sends
nothing of its own unless told, refuses what it does not know), and a
terminal emulator (pyte) as the caller's screen, in code page 437 or UTF-8.
It answers the cursor-position request the BBS and the door send. Every
byte received is kept, so a check can look at the whole call as well as at
the screen."""
import codecs
import re
import select
import socket
import time

import pyte

# Colour and cursor sequences, taken out of the text that waits match.
CONTROL = re.compile(r"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[78]")

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, NAWS = 1, 3, 31


class Caller:
    def __init__(self, port, utf8=False, naws=False):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.sock.setblocking(False)
        self.screen = pyte.Screen(80, 25)
        self.screen.write_process_input = self._answer
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder("utf-8" if utf8 else "cp437")("replace")
        self.naws = naws
        self.telnet = b""  # an option sequence split between reads
        self.raw = b""     # every byte shown since the call began
        self.text = ""     # the same, decoded
        self.mark = 0      # where the plain text not yet matched begins
        self.closed = False

    def _answer(self, data):
        self.send(data)

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("latin-1")
        self.sock.setblocking(True)
        self.sock.sendall(data)
        self.sock.setblocking(False)

    def send_naws(self, cols=80, rows=25):
        self.send(bytes([IAC, SB, NAWS, 0, cols, 0, rows, IAC, SE]))

    def _options(self, data):
        """Takes the telnet commands out of data and answers them."""
        data = self.telnet + data
        self.telnet = b""
        out = bytearray()
        i = 0
        while i < len(data):
            b = data[i]
            if b != IAC:
                out.append(b)
                i += 1
                continue
            if i + 1 >= len(data):
                self.telnet = data[i:]
                break
            cmd = data[i + 1]
            if cmd == IAC:
                out.append(IAC)
                i += 2
            elif cmd in (DO, DONT, WILL, WONT):
                if i + 2 >= len(data):
                    self.telnet = data[i:]
                    break
                opt = data[i + 2]
                if cmd == DO:
                    yes = opt == SGA or (opt == NAWS and self.naws)
                    self.send(bytes([IAC, WILL if yes else WONT, opt]))
                    if yes and opt == NAWS:
                        self.send_naws()
                elif cmd == WILL:
                    yes = opt in (ECHO, SGA)
                    self.send(bytes([IAC, DO if yes else DONT, opt]))
                i += 3
            elif cmd == SB:
                end = data.find(bytes([IAC, SE]), i)
                if end < 0:
                    self.telnet = data[i:]
                    break
                i = end + 2
            else:
                i += 2
        return bytes(out)

    def pump(self, seconds):
        """Reads what arrives for that long; False once the BBS has hung up."""
        end = time.time() + seconds
        while not self.closed:
            left = end - time.time()
            if left <= 0:
                break
            ready, _, _ = select.select([self.sock], [], [], left)
            if not ready:
                continue
            try:
                data = self.sock.recv(65536)
            except (BlockingIOError, InterruptedError):
                continue
            except ConnectionError:
                data = b""
            if not data:
                self.closed = True
                break
            data = self._options(data)
            self.raw += data
            shown = self.decoder.decode(data)
            self.text += shown
            self.stream.feed(shown)
        return not self.closed

    def plain(self):
        """Everything shown so far without its colour and cursor sequences."""
        return CONTROL.sub("", self.text)

    def wait(self, *texts, seconds=20):
        """Waits until one of texts has come since the last match; returns it, or None."""
        end = time.time() + seconds
        while True:
            plain = self.plain()
            found = [(plain.find(t, self.mark), t) for t in texts]
            found = [(at, t) for at, t in found if at >= 0]
            if found:
                at, t = min(found)
                self.mark = at + len(t)
                return t
            if time.time() > end or not self.pump(min(0.3, max(0.0, end - time.time()))):
                return None

    def screen_text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def hang_up(self):
        self.sock.close()
        self.closed = True
