"""A scripted telnet caller for the field runs: a socket, a small telnet
client and a pyte screen standing for the caller's terminal.

The screen answers the BBS's cursor-position queries itself, so Synchronet's
own ANSI and UTF-8 detection sees a real terminal: a caller decoding CP437
reads one column per byte, a UTF-8 caller one column per character. Every
byte the BBS sends after telnet is taken out is kept, so a check can look at
what a stretch of the call put on the caller's screen.
"""
import codecs
import re
import select
import socket
import time

import pyte

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
BINARY, ECHO, SGA, TTYPE, NAWS = 0, 1, 3, 24, 31
ESCAPES = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[@-Z\\-_])")


def plain(text):
    """The text without its control sequences, as words on a screen read."""
    return ESCAPES.sub("", text)


class CallFailed(Exception):
    pass


class Caller:
    def __init__(self, port, name, charset="cp437", ttype="ANSI", cols=80, rows=24):
        self.name = name
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.screen = pyte.Screen(cols, rows)
        self.screen.write_process_input = self._answer
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder(charset)(errors="replace")
        self.charset, self.ttype, self.cols, self.rows = charset, ttype, cols, rows
        self.received = bytearray()  # the caller's bytes, telnet taken out
        self.text = ""  # the same, decoded as the caller's terminal does
        self.telnet = bytearray()
        self.closed = False

    # --- the line -------------------------------------------------------
    def _answer(self, reply):
        self.sock.sendall(reply.encode("ascii"))

    def _negotiate(self, verb, option):
        if verb == DO:
            if option in (BINARY, TTYPE, NAWS, SGA):
                self.sock.sendall(bytes([IAC, WILL, option]))
                if option == NAWS:
                    size = bytes([0, self.cols, 0, self.rows])
                    self.sock.sendall(bytes([IAC, SB, NAWS]) + size + bytes([IAC, SE]))
            else:
                self.sock.sendall(bytes([IAC, WONT, option]))
        elif verb == WILL:
            reply = DO if option in (BINARY, ECHO, SGA) else DONT
            self.sock.sendall(bytes([IAC, reply, option]))

    def _subnegotiation(self, body):
        if len(body) >= 2 and body[0] == TTYPE and body[1] == 1:  # SEND
            self.sock.sendall(bytes([IAC, SB, TTYPE, 0]) + self.ttype.encode() + bytes([IAC, SE]))

    def _strip_telnet(self, data):
        """Answers telnet commands and returns the bytes meant for the screen."""
        buf = self.telnet + data
        out = bytearray()
        i = 0
        while i < len(buf):
            b = buf[i]
            if b != IAC:
                out.append(b)
                i += 1
                continue
            if i + 1 >= len(buf):
                break
            cmd = buf[i + 1]
            if cmd == IAC:
                out.append(IAC)
                i += 2
            elif cmd in (DO, DONT, WILL, WONT):
                if i + 2 >= len(buf):
                    break
                self._negotiate(cmd, buf[i + 2])
                i += 3
            elif cmd == SB:
                end = buf.find(bytes([IAC, SE]), i + 2)
                if end < 0:
                    break
                self._subnegotiation(bytes(buf[i + 2:end]))
                i = end + 2
            else:
                i += 2
        self.telnet = buf[i:]
        return bytes(out)

    def pump(self, seconds):
        """Reads what the BBS sends for up to `seconds`; False once it hung up."""
        deadline = time.monotonic() + seconds
        while not self.closed:
            left = deadline - time.monotonic()
            if left <= 0:
                return True
            ready, _, _ = select.select([self.sock], [], [], left)
            if not ready:
                return True
            try:
                data = self.sock.recv(65536)
            except (ConnectionResetError, OSError):
                data = b""
            if not data:
                self.closed = True
                break
            shown = self._strip_telnet(data)
            self.received += shown
            chars = self.decoder.decode(shown)
            self.text += chars
            self.stream.feed(chars)
        return False

    # --- what a script does ---------------------------------------------
    def mark(self):
        """A point in the call to look back from with since()."""
        return len(self.text)

    def since(self, mark):
        return plain(self.text[mark:])

    def screen_text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def expect(self, wanted, seconds=30, since=0):
        """Waits until `wanted` has been sent since `since`; fails with the screen."""
        deadline = time.monotonic() + seconds
        while wanted not in self.since(since):
            if self.closed or time.monotonic() > deadline:
                raise CallFailed("%s: waited for %r; the screen shows:\n%s"
                                 % (self.name, wanted, self.screen_text()))
            self.pump(0.2)
        return True

    def send(self, keys):
        self.sock.sendall(keys.encode(self.charset))
        self.pump(0.1)

    def hang_up(self):
        self.sock.close()
        self.closed = True
