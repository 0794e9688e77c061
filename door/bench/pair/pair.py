#!/usr/bin/env python3
"""The door beside its floor: reva and the floor program (bench/floor,
reva_floor_echo: one poll, one read and one write per key) go through the
same caller's script over the same kind of line, alternately, in one run, and
every figure is reported as the door's against the floor's.

  echo      a key's echo, from sending it to receiving it, over a socket pair
            and over TCP (p50 and p99; target: door p99 <= 1.3 x floor p99)
  reply     ENTER at the chat prompt to the next prompt, over TCP (target 2 ms)
  about     ENTER at the menu to the About page's pause prompt, over TCP (2 ms)
  start     exec to the first byte the caller gets (target <= 1.5 x floor)
  file      a 16 MiB screen file (the About page, positioned ANSI) against
            `cat` of the same file and the pause prompt through the same
            kind of socket, read by the same reader up to that prompt
            (target: at least half of cat's speed)

The load on the machine is printed with the figures: the machine may be
shared, and only ratios measured in the same run are meaningful. The exit
status is 0 whenever every visit went through; the figures never decide it.
Python 3 standard library only.
"""

import argparse
import os
import select
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "faults"))
import reva_visit  # noqa: E402

CLIENT_HELLO = reva_visit.CLIENT_HELLO
KEYS = reva_visit.KEYS
PROMPT = reva_visit.CALLER_NAME + b" > "
PAUSE_PROMPT = b" Press ("


def line_pair(kind):
    """(door's end, caller's end) of a new line of this kind."""
    if kind == "pair":
        return socket.socketpair()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    client = socket.create_connection(listener.getsockname())
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    door, _ = listener.accept()
    listener.close()
    return door, client


class Line:
    """The caller's end: what arrived, and waits for a text after a mark."""

    def __init__(self, sock):
        self.sock = sock
        self.seen = bytearray()
        self.cursor = 0

    def read_some(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([self.sock], [], [], left)[0]:
            raise TimeoutError("nothing came for a while (after %r)" % bytes(self.seen[-60:]))
        data = self.sock.recv(1 << 20)
        if not data:
            raise EOFError("the line closed")
        self.seen += data

    def expect(self, text, patience=30.0):
        deadline = time.monotonic() + patience
        start = self.cursor
        while True:
            at = self.seen.find(text, start)
            if at >= 0:
                self.cursor = at + len(text)
                return time.monotonic()
            # Only what came since can complete the text.
            start = max(self.cursor, len(self.seen) - len(text) + 1)
            self.read_some(deadline)

    def send(self, data):
        self.sock.sendall(data)


def start(program, cfg, folder, kind, env):
    door_end, caller_end = line_pair(kind)
    began = time.monotonic()
    proc = reva_visit.start_door(program, cfg, door_end.fileno(), folder, env)
    door_end.close()
    return proc, Line(caller_end), began


def finish(proc, line):
    line.send(b"QUIT\r")
    line.expect(b"THANK YOU FOR USING ")
    try:
        while True:
            line.read_some(time.monotonic() + 10)
    except EOFError:
        pass
    line.sock.close()
    proc.wait(timeout=10)


def to_menu(line, kind):
    """From the door's start to its menu: the telnet hello, the ANSI answer, past the title."""
    if kind == "tcp":
        line.send(CLIENT_HELLO)
    line.expect(b"\x1b[6n")
    line.send(b"\x1b[12;40R")
    line.expect(b" Press (")
    line.send(b"\r")
    line.expect(b"Your Choice? ")


def visit(program, cfg, folder, kind, env, keys, abouts, rest):
    """One visit: figures of its echoes, replies and About pages."""
    proc, line, began = start(program, cfg, folder, kind, env)
    out = {"echo": [], "reply": [], "about": []}
    to_menu(line, kind)
    for _ in range(abouts):
        time.sleep(rest)
        t = time.monotonic()
        line.send(b"\r")
        out["about"].append(line.expect(b" Press (", patience=120) - t)
        line.send(b"\r")
        line.expect(b"Your Choice? ")
    line.send(b"r")
    line.expect(PROMPT)
    typed = 0
    for i in range(keys):
        time.sleep(rest)
        if typed == 30:
            typed = 0
            t = time.monotonic()
            line.send(b"\r")
            line.expect(b" >  ")
            out["reply"].append(line.expect(PROMPT) - t)
            continue
        key = bytes([KEYS[i % len(KEYS)]])
        mark = len(line.seen)
        t = time.monotonic()
        line.send(key)
        deadline = t + 30
        while line.seen.find(key, mark) < 0:
            line.read_some(deadline)
        out["echo"].append(time.monotonic() - t)
        line.cursor = len(line.seen)
        typed += 1
    if typed:
        line.send(b"\r")
        line.expect(b" >  ")
        line.expect(PROMPT)
    finish(proc, line)
    return out


def drain_until(sock, marker, patience=120.0):
    """Reads until `marker` arrives (or the end of the line when it is None),
    keeping only a tail: the same reader for the door, the floor and cat, so
    that the reader costs them all the same. Returns the bytes read."""
    buf = bytearray(1 << 20)
    view = memoryview(buf)
    tail = b""
    got = 0
    deadline = time.monotonic() + patience
    while True:
        if not select.select([sock], [], [], max(0.0, deadline - time.monotonic()))[0]:
            raise TimeoutError("the big screen file did not arrive")
        n = sock.recv_into(view)
        if n == 0:
            if marker is None:
                return got
            raise EOFError("the line closed")
        got += n
        if marker is not None:
            seen = tail + bytes(view[:n])
            if marker in seen:
                return got
            tail = seen[-len(marker):]


def file_visit(program, cfg, folder, env):
    """ENTER at the menu to the pause prompt after the big About page, over TCP."""
    proc, line, began = start(program, cfg, folder, "tcp", env)
    to_menu(line, "tcp")
    time.sleep(0.05)
    t = time.monotonic()
    line.send(b"\r")
    drain_until(line.sock, PAUSE_PROMPT)
    took = time.monotonic() - t
    line.seen = bytearray()
    line.cursor = 0
    line.send(b"\r")
    line.expect(b"Your Choice? ")
    line.send(b"r")
    line.expect(PROMPT)
    finish(proc, line)
    return took


def first_byte(program, cfg, folder, kind, env):
    proc, line, began = start(program, cfg, folder, kind, env)
    line.read_some(time.monotonic() + 30)
    t = time.monotonic() - began
    line.sock.close()
    proc.wait(timeout=30)
    return t


def cat_time(path, marker_path, kind):
    """`cat` of the file and then of the text the door's visit waits for
    after it (the pause prompt), read as the door's visit is read: until that
    text arrives, looking for it in every piece."""
    door_end, caller_end = line_pair(kind)
    began = time.monotonic()
    proc = subprocess.Popen(["cat", path, marker_path], stdout=door_end.fileno(), close_fds=True)
    door_end.close()
    drain_until(caller_end, PAUSE_PROMPT)
    took = time.monotonic() - began
    drain_until(caller_end, None)
    proc.wait()
    caller_end.close()
    return took


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, max(0, int(round(p / 100.0 * len(s) + 0.5)) - 1))]


def ms(v):
    return "%.3f ms" % (v * 1000)


def main():
    repo = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
    build = os.path.join(repo, "build", "default", "door")
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--reva", default=os.path.join(build, "reva"), help="the door (the normal build's)")
    ap.add_argument("--floor", default=os.path.join(build, "reva_floor_echo"), help="the floor program")
    ap.add_argument("--data", default=os.path.join(repo, "door", "data"), help="the door's data files")
    ap.add_argument("--rounds", type=int, default=3, help="visits of each program on each line (default 3)")
    ap.add_argument("--keys", type=int, default=400, help="keys per visit (default 400)")
    ap.add_argument("--rest", type=float, default=0.002, help="seconds between keys (default 0.002)")
    ap.add_argument("--starts", type=int, default=30, help="starts of each program timed (default 30)")
    ap.add_argument("--file-mib", type=int, default=16, help="size of the big screen file (default 16)")
    ap.add_argument("--quick", action="store_true", help="a short run that only checks the visits go through")
    ap.add_argument("--cpus", default="", help="run everything on these CPUs only, e.g. 0,1")
    args = ap.parse_args()
    if args.quick:
        args.rounds, args.keys, args.starts, args.file_mib = 1, 40, 2, 1
    if args.cpus:
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    programs = {"door": os.path.abspath(args.reva), "floor": os.path.abspath(args.floor)}
    for name, path in programs.items():
        if not os.access(path, os.X_OK):
            print("pair: no %s program at %s (build it, or name it)" % (name, path))
            return 2

    root = tempfile.mkdtemp(prefix="reva-pair-")
    env = {"REVA_MONITOR_DIR": os.path.join(root, "monitor"), "REVA_SYSOP_TTY": "none"}
    os.mkdir(env["REVA_MONITOR_DIR"], 0o700)
    cfgs = {}
    for name in programs:
        folder = os.path.join(root, name)
        cfgs[name] = (reva_visit.make_node_folder(folder, args.data, node=1 if name == "door" else 2), folder)
    print("pair: load average %s before, %d CPU(s)" % (" ".join("%.2f" % v for v in os.getloadavg()),
                                                       len(os.sched_getaffinity(0))))
    try:
        figures = {}
        for kind in ("pair", "tcp"):
            for name in programs:
                figures[(name, kind)] = {"echo": [], "reply": [], "about": []}
            for _ in range(args.rounds):
                for name, path in programs.items():
                    cfg, folder = cfgs[name]
                    got = visit(path, cfg, folder, kind, env, args.keys, 5 if kind == "tcp" else 1, args.rest)
                    for k, v in got.items():
                        figures[(name, kind)][k] += v
        starts = {name: [] for name in programs}
        for _ in range(args.starts):
            for name, path in programs.items():
                cfg, folder = cfgs[name]
                starts[name].append(first_byte(path, cfg, folder, "pair", env))

        # The big screen file: the About page of its own folder, positioned
        # ANSI (a save-cursor sequence at its top) so that it goes in one piece.
        about = open(os.path.join(args.data, "reva1.ans"), "rb").read()
        big = bytearray(b"\x1b[s\r\n")
        while len(big) < args.file_mib << 20:
            big += about
        big = bytes(big[: args.file_mib << 20])
        file_times = {"door": [], "floor": [], "cat": []}
        for name in programs:
            cfg, folder = cfgs[name]
            with open(os.path.join(folder, "reva1.ans"), "wb") as f:
                f.write(big)
        big_path = os.path.join(cfgs["floor"][1], "reva1.ans")
        marker_path = os.path.join(root, "pause-prompt")
        with open(marker_path, "wb") as f:
            f.write(PAUSE_PROMPT)
        for _ in range(max(1, args.rounds)):
            file_times["cat"].append(cat_time(big_path, marker_path, "tcp"))
            for name, path in programs.items():
                cfg, folder = cfgs[name]
                file_times[name].append(file_visit(path, cfg, folder, env))
    finally:
        load_after = os.getloadavg()
        shutil.rmtree(root, ignore_errors=True)

    print("pair: load average %s after" % " ".join("%.2f" % v for v in load_after))
    rows = []
    for kind in ("pair", "tcp"):
        d, f = figures[("door", kind)]["echo"], figures[("floor", kind)]["echo"]
        rows.append(("echo p50 (%s)" % kind, pct(d, 50), pct(f, 50), ""))
        rows.append(("echo p99 (%s)" % kind, pct(d, 99), pct(f, 99), "door <= 1.3 x floor"))
    for what in ("reply", "about"):
        d, f = figures[("door", "tcp")][what], figures[("floor", "tcp")][what]
        if d and f:
            rows.append(("%s median (tcp)" % what, statistics.median(d), statistics.median(f), "door <= 2 ms"))
            rows.append(("%s max (tcp)" % what, max(d), max(f), ""))
    rows.append(("exec to first byte (median)", statistics.median(starts["door"]),
                 statistics.median(starts["floor"]), "door <= 1.5 x floor"))
    print("%-30s %12s %12s %7s   %s" % ("figure", "door", "floor", "ratio", "target"))
    for what, d, f, target in rows:
        print("%-30s %12s %12s %6.2fx   %s" % (what, ms(d), ms(f), d / f if f else float("nan"), target))
    size = args.file_mib << 20
    cat = min(file_times["cat"])
    print("%d MiB screen file over tcp: cat %.0f MB/s, floor %.0f MB/s, door %.0f MB/s: door %.2f x cat "
          "(target >= 0.5)" % (args.file_mib, size / cat / 1e6, size / min(file_times["floor"]) / 1e6,
                               size / min(file_times["door"]) / 1e6, cat / min(file_times["door"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
