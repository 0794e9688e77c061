"""A caller's visit to the real reva door, as a BBS sets it up and a caller
goes through it: the node's folder with its DOOR.SYS and configuration, the
door started as "reva CONFIG /FD" on the door's end of a connection, and a
scripted caller on the other end (answers the ANSI question, passes the title,
picks REVA, chats two lines, types QUIT, reads the closing screen).

Used by the fault test (door_faults.py) and the load benchmark
(door/bench/load/). Python 3 standard library only.
"""

import os
import re
import resource
import select
import shutil
import signal
import socket
import subprocess
import time

# The DOOR.SYS a BBS writes for the caller: 52 lines, 60 minutes left (line 19),
# graphics "gr" (line 20), which the door gives back upper-cased: a file that
# says "GR" there was written back by the door.
DOOR_SYS_LINES = [
    "COM1:", "38400", "8", "1", "38400", "Y", "N", "Y", "N", "Ada Lovelace", "London", "555-0100",
    "555-0199", "ENGINE", "110", "42", "12/05/1992", "3600", "60", "gr", "24", "N", "1,2,3", "7",
    "12/31/1999", "17", "Z", "5", "9", "120", "2048", "01/02/1970", "/bbs/main", "/bbs/gen",
    "Grace Hopper", "Countess", "02:00", "Y", "Y", "N", "7", "0", "12/01/92", "09:47", "13:05", "99", "1",
    "300", "900", "Analytical", "4", "6",
]
CALLER_NAME = b"Ada Lovelace"
# What a telnet client typically says first: terminal type, window size,
# suppress go-ahead, echo.
_IAC, _WILL, _DO, _SB, _SE = 255, 251, 253, 250, 240
CLIENT_HELLO = bytes([_IAC, _WILL, 24, _IAC, _WILL, 31, _IAC, _DO, 3, _IAC, _DO, 1,
                      _IAC, _SB, 31, 0, 80, 0, 24, _IAC, _SE])
# Keys a caller types in the benchmarks: lowercase letters that never occur in
# the door's escape sequences (those end in f or m).
KEYS = b"abcdeghijklnopqrstuvwxyz"
DATA_FILES = ["reva01.dat", "reva02.dat", "reva03.dat", "reva04.dat", "reva05.dat", "reva06.dat", "reva1.ans"]


def door_sys_bytes(node=1):
    """The DOOR.SYS of `node` as the BBS writes it (CR LF line ends)."""
    lines = list(DOOR_SYS_LINES)
    lines[3] = str(node)
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def make_node_folder(folder, data_dir, node=1, with_data=True):
    """Fills `folder` with the node's DOOR.SYS and door.cfg (and the data files
    when `with_data`); returns the configuration file's path."""
    os.makedirs(folder, exist_ok=True)
    if with_data:
        for name in DATA_FILES:
            shutil.copyfile(os.path.join(data_dir, name), os.path.join(folder, name))
    with open(os.path.join(folder, "DOOR.SYS"), "wb") as f:
        f.write(door_sys_bytes(node))
    cfg = os.path.join(folder, "door.cfg")
    with open(cfg, "wb") as f:
        f.write(os.path.join(folder, "DOOR.SYS").encode() + b"\r\nThe Test Board\r\nGrace\r\nHopper\r\n")
    return cfg


def check_door_sys(path, node=1, reference=None):
    """What is wrong with the DOOR.SYS at `path` after a visit ('' when
    nothing): 52 lines ended by CR LF, minutes left a number and seconds left
    in step with it, the file written back by the door, and every other line
    as `reference` (a list) has it."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return "no DOOR.SYS (%s)" % e.strerror
    if not data.endswith(b"\r\n"):
        return "DOOR.SYS does not end with CR LF (%d bytes)" % len(data)
    lines = data[:-2].split(b"\r\n")
    if len(lines) != 52:
        return "DOOR.SYS has %d lines" % len(lines)
    for i, line in enumerate(lines, 1):
        if b"\r" in line or b"\n" in line:
            return "DOOR.SYS line %d holds a lone CR or LF" % i
    if not re.fullmatch(rb"-?\d+", lines[18]):
        return "DOOR.SYS line 19 (minutes left) is %r" % lines[18]
    # Line 18 (seconds left) goes back in step with line 19: how many minutes a
    # visit used depends on where its minute boundaries fell.
    if lines[17] != str(int(lines[18]) * 60).encode():
        return "DOOR.SYS line 18 (seconds left) is %r for %r minutes left" % (lines[17], lines[18])
    if lines[19] != b"GR":
        return "DOOR.SYS was not written back (line 20 is %r)" % lines[19]
    if lines[3] != str(node).encode():
        return "DOOR.SYS line 4 (node) is %r" % lines[3]
    if reference is not None:
        for i, (got, want) in enumerate(zip(lines, reference), 1):
            if i not in (18, 19) and got != want:
                return "DOOR.SYS line %d is %r, not %r" % (i, got, want)
    return ""


def door_sys_lines(path):
    """The lines of a DOOR.SYS (without their CR LF)."""
    with open(path, "rb") as f:
        return f.read()[:-2].split(b"\r\n")


def start_door(reva, cfg, line_fd, cwd, env_extra=None, stderr=None, nofile=None):
    """Starts "reva CONFIG /FD" in `cwd` with `line_fd` as its standard input
    and output, in a session (and process group) of its own and without a
    terminal, as a BBS service starts a door; with `nofile`, under that limit
    of open descriptors (ulimit -n). Returns the Popen."""
    env = dict(os.environ)
    env.pop("REVA_SYSOP_TTY", None)
    env.update(env_extra or {})

    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (nofile, nofile))

    return subprocess.Popen([reva, cfg, "/FD"], stdin=line_fd, stdout=line_fd,
                            stderr=stderr if stderr is not None else subprocess.DEVNULL,
                            cwd=cwd, env=env, start_new_session=True, close_fds=True,
                            preexec_fn=limit if nofile else None)


def group_alive(pgid):
    """True while any process of process group `pgid` exists."""
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def kill_group(pgid):
    try:
        os.killpg(pgid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


class Cut(Exception):
    """The caller hung up (after the byte the run was told to cut at)."""


class DoorGone(Exception):
    """The door closed the line."""


class Caller:
    """The caller's end of the line: reads what the door sends, answers as
    the script says. With `cut_at` it closes its end right after the door's
    byte number `cut_at` arrived (it never reads beyond it)."""

    def __init__(self, sock, cut_at=None, patience=20.0, on_first_byte=None):
        self.sock = sock
        self.cut_at = cut_at
        self.patience = patience
        self.on_first_byte = on_first_byte
        self.seen = bytearray()
        self.cursor = 0
        self.cut_time = None
        self.eof_time = None
        self.closed = False

    def hang_up(self):
        if not self.closed:
            self.closed = True
            self.cut_time = time.monotonic()
            self.sock.close()

    def _read(self, deadline):
        if self.closed:
            raise Cut()
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("the door sent nothing for %.0f s" % self.patience)
        ready, _, _ = select.select([self.sock], [], [], left)
        if not ready:
            raise TimeoutError("the door sent nothing for %.0f s" % self.patience)
        want = 65536 if self.cut_at is None else min(65536, self.cut_at - len(self.seen))
        try:
            data = self.sock.recv(want)
        except ConnectionResetError:
            data = b""
        if not data:
            self.eof_time = time.monotonic()
            raise DoorGone()
        if not self.seen and self.on_first_byte:
            self.on_first_byte()
        self.seen += data
        if self.cut_at is not None and len(self.seen) >= self.cut_at:
            self.hang_up()
            raise Cut()

    def expect(self, text):
        """Reads until `text` arrives after what was matched before."""
        deadline = time.monotonic() + self.patience
        while True:
            at = self.seen.find(text, self.cursor)
            if at >= 0:
                self.cursor = at + len(text)
                return
            self._read(deadline)

    def send(self, data):
        if self.closed:
            raise Cut()
        try:
            self.sock.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the door is gone; the next read says so

    def read_to_end(self):
        """Reads until the door closes the line."""
        deadline = time.monotonic() + self.patience
        while True:
            self._read(deadline)


def chat_lines():
    return [b"Hello there", b"I think you are my friend."]


def run_visit(caller):
    """The scripted visit, start to end of line. Raises Cut when the caller
    hung up on schedule, DoorGone when the door closed the line, TimeoutError
    when the door stopped talking."""
    caller.expect(b"\x1b[6n")
    caller.send(b"\x1b[12;40R")          # the cursor-position report of an ANSI terminal
    caller.expect(b"THE SEMI-INTELLIGENT BBS DOOR")
    caller.expect(b" Press (")
    caller.send(b"\r")
    caller.expect(b"Your Choice? ")
    caller.send(b"r")
    caller.expect(b"WOULD YOU LIKE TO CHAT?")
    for line in chat_lines():
        caller.expect(CALLER_NAME + b" > ")
        caller.send(line + b"\r")
        caller.expect(b" >  ")             # the persona's reply
    caller.expect(CALLER_NAME + b" > ")
    caller.send(b"QUIT\r")
    caller.expect(b"THANK YOU FOR USING ")
    caller.read_to_end()
