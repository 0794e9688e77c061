#!/usr/bin/env python3
"""Many doors at once, as a multi-node BBS runs them: how many nodes the door
holds, how fast a caller's key comes back, what idle nodes cost, how much
memory a node takes, and that every node gives its drop file back whole.

The harness is the BBS. It listens on 127.0.0.1, connects one caller per
node over TCP, and starts "reva nodeN/door.cfg /FD" for each accepted
connection, with the socket as the door's standard input and output (so the
door sees a TCP socket and runs its telnet filter). All doors share one
working folder, as the nodes of a BBS share the door's folder: the persona
scripts and the About page are there once, and so is LINTEL.ERR, which the
door appends to in its current folder. Each node has its own folder below it
with its DOOR.SYS (its node number on line 4) and its door.cfg, which names
that DOOR.SYS by full path. A few extra nodes are given a DOOR.SYS that is
missing, so that they log an error at the same moment, into the same
LINTEL.ERR.

Each caller answers the ANSI question (after the telnet options a client
sends), passes the title, picks REVA and waits at the chat prompt until every
node is there. Then:
  typing  every caller types lowercase letters at --rate keys per second
          (random phase), ENTER after each line; echo latency is the time
          from sending a key to receiving the door's echo of it;
  idle    nobody types for --quiet seconds; the doors' CPU time over that
          window (utime + stime from /proc) is the idle cost;
  memory  VmHWM of every door from /proc;
  end     every caller types QUIT and reads the closing screen; every door
          must exit with status 0 and give its DOOR.SYS back whole; every
          LINTEL.ERR entry (its error line and the line naming the file) must
          be whole, one per broken node.
Figures are reported against the targets of a 2-core machine; the exit
status reflects only correctness (exit codes, drop files, the error log).
"""

import argparse
import heapq
import os
import random
import re
import selectors
import shutil
import socket
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "faults"))
import reva_visit  # noqa: E402

CLIENT_HELLO = reva_visit.CLIENT_HELLO
KEYS = reva_visit.KEYS
PROMPT = reva_visit.CALLER_NAME + b" > "
# "Lintel: ERROR #  53  in Line 30  ON 12-21-1992 AT 10:11:12": numbers with a blank (or minus) before and a blank after.
ERROR_LINE = re.compile(rb"Lintel: ERROR # [ -]\d+  in Line[ -]\d+  ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d")
# The line after it that names what failed with its full path.
DETAIL_LINE = re.compile(rb"  [A-Za-z/ ]+: the [a-zA-Z ]+ /.+")
CLK_TCK = os.sysconf("SC_CLK_TCK")

TARGETS = {"nodes": 200, "p99_ms": 20.0, "idle_share": 0.05, "rss_mib": 8.0}


class Node:
    """One node: the caller's socket, the door's process and the caller's script."""

    def __init__(self, number, folder, cfg, broken=False):
        self.number, self.folder, self.cfg, self.broken = number, folder, cfg, broken
        self.sock = None
        self.door = None
        self.buf = bytearray()
        self.cursor = 0
        self.expecting = None     # bytes the script waits for
        self.waiting_key = None   # (key, mark, sent_at) of a key whose echo is awaited
        self.script = None
        self.state = "starting"   # starting, ready, typing, idle, ending, done, failed
        self.eof = False
        self.problem = ""
        self.exit = None
        self.hwm_kib = None
        self.typed_in_line = 0


class Harness:
    def __init__(self, args):
        self.args = args
        self.sel = selectors.DefaultSelector()
        self.timers = []  # (when, seq, node, what)
        self.seq = 0
        self.latencies = []
        self.rng = random.Random(args.seed)

    # --- timers and I/O -------------------------------------------------
    def at(self, when, node, what):
        self.seq += 1
        heapq.heappush(self.timers, (when, self.seq, node, what))

    def send(self, node, data):
        try:
            node.sock.sendall(data)
        except OSError as e:
            self.fail(node, "send failed: %s" % e)

    def fail(self, node, why):
        if node.state not in ("failed", "done"):
            node.state = "failed"
            node.problem = why

    def on_readable(self, node):
        try:
            data = node.sock.recv(65536)
        except (ConnectionResetError, BlockingIOError):
            data = b""
        now = time.monotonic()
        if not data:
            node.eof = True
            self.sel.unregister(node.sock)
            if node.state == "ending":
                node.state = "done"
            elif not node.broken:
                self.fail(node, "the door closed the line in state %s" % node.state)
            return
        node.buf += data
        if node.waiting_key is not None:
            key, mark, sent = node.waiting_key
            if node.buf.find(key, mark) >= 0:
                node.waiting_key = None
                self.latencies.append(now - sent)
                self.advance(node)
        if node.expecting is not None:
            at = node.buf.find(node.expecting, node.cursor)
            if at >= 0:
                node.cursor = at + len(node.expecting)
                node.expecting = None
                self.advance(node)

    def pump(self):
        """Serves what is due and what has arrived, without waiting."""
        now = time.monotonic()
        while self.timers and self.timers[0][0] <= now:
            _, _, node, what = heapq.heappop(self.timers)
            what(node)
        for key, _ in self.sel.select(0):
            self.on_readable(key.data)

    def run_until(self, done, deadline):
        """Runs the event loop until done() or the deadline."""
        while not done():
            now = time.monotonic()
            if now >= deadline:
                return False
            while self.timers and self.timers[0][0] <= now:
                _, _, node, what = heapq.heappop(self.timers)
                what(node)
            timeout = deadline - now
            if self.timers:
                timeout = min(timeout, max(0.0, self.timers[0][0] - now))
            for key, _ in self.sel.select(timeout):
                self.on_readable(key.data)
        return True

    # --- the caller's script -------------------------------------------
    def advance(self, node):
        """Runs the node's script until it has to wait: for bytes from the
        door, for the echo of a key, for a moment, or for the harness."""
        while node.state != "failed":
            try:
                cmd = next(node.script)
            except StopIteration:
                return
            if cmd[0] == "expect":
                at = node.buf.find(cmd[1], node.cursor)
                if at >= 0:
                    node.cursor = at + len(cmd[1])
                    continue
                node.expecting = cmd[1]
                return
            if cmd[0] == "key":
                node.waiting_key = (cmd[1], len(node.buf), time.monotonic())
                self.send(node, cmd[1])
                return
            if cmd[0] == "sleep":
                self.at(time.monotonic() + cmd[1], node, self.advance)
                return
            return  # "pause": the harness resumes the node

    def script(self, node):
        """The caller's side of a visit, as commands for advance()."""
        self.send(node, CLIENT_HELLO)
        yield ("expect", b"\x1b[6n")
        self.send(node, b"\x1b[12;40R")
        yield ("expect", b" Press (")
        self.send(node, b"\r")
        yield ("expect", b"Your Choice? ")
        self.send(node, b"r")
        yield ("expect", PROMPT)
        node.state = "ready"
        yield ("pause",)  # until typing starts
        while node.state == "typing":
            if node.typed_in_line >= self.args.line_length:
                node.typed_in_line = 0
                self.send(node, b"\r")
                yield ("expect", b" >  ")
                yield ("expect", PROMPT)
                continue
            node.typed_in_line += 1
            if node.typed_in_line % 6 == 0:
                self.send(node, b" ")  # words, so that long lines wrap as typed text does
            else:
                yield ("key", bytes([KEYS[self.rng.randrange(len(KEYS))]]))
            yield ("sleep", 1.0 / self.args.rate)
        # Typing is over: finish the line so that the node idles at a fresh prompt.
        if node.typed_in_line:
            node.typed_in_line = 0
            self.send(node, b"\r")
            yield ("expect", b" >  ")
            yield ("expect", PROMPT)
        node.state = "idle"
        yield ("pause",)  # until the end
        node.state = "ending"
        self.send(node, b"QUIT\r")
        yield ("expect", b"THANK YOU FOR USING ")


def read_cpu_seconds(pid):
    """CPU time of a process so far: the scheduler's nanoseconds when the
    kernel keeps them, else utime + stime in clock ticks."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        pass
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime (fields 14 and 15)
    except OSError:
        return None


def read_hwm_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def percentile(values, p):
    if not values:
        return float("nan")
    s = sorted(values)
    return s[min(len(s) - 1, max(0, int(round(p / 100.0 * len(s) + 0.5)) - 1))]


def main():
    repo = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--reva", default=os.path.join(repo, "build", "default", "door", "reva"),
                    help="the reva program (default: the normal build's)")
    ap.add_argument("--data", default=os.path.join(repo, "door", "data"), help="the door's data files")
    ap.add_argument("--nodes", type=int, default=200, help="nodes with a caller (default 200)")
    ap.add_argument("--broken-nodes", type=int, default=10,
                    help="extra nodes whose DOOR.SYS is missing, logging an error at once (default 10)")
    ap.add_argument("--typing", type=float, default=10.0, help="seconds of typing (default 10)")
    ap.add_argument("--rate", type=float, default=5.0, help="keys per second per caller while typing (default 5)")
    ap.add_argument("--line-length", type=int, default=30, help="keys per chat line before ENTER (default 30)")
    ap.add_argument("--quiet", type=float, default=30.0, help="seconds of the idle window (default 30)")
    ap.add_argument("--cpus", default="", help="run harness and doors on these CPUs only, e.g. 0,1")
    ap.add_argument("--seed", type=int, default=1, help="seed of the typed keys (default 1)")
    ap.add_argument("--patience", type=float, default=60.0,
                    help="seconds any phase may take before the nodes still in it fail (default 60)")
    ap.add_argument("--quick", action="store_true",
                    help="a short run: 20 nodes, 3 broken ones, 3 s typing, 5 s idle")
    ap.add_argument("--keep", action="store_true", help="keep the BBS folder afterwards")
    ap.add_argument("--start-all-first", action="store_true",
                    help="start every door before answering any caller (the old harness; at many nodes "
                         "doors then give up on their ANSI question before it is answered)")
    args = ap.parse_args()
    args.reva, args.data = os.path.abspath(args.reva), os.path.abspath(args.data)
    if args.quick:
        args.nodes, args.broken_nodes, args.typing, args.quiet = 20, 3, 3.0, 5.0
    if args.cpus:
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    if not os.access(args.reva, os.X_OK):
        print("load: no reva program at %s (build it, or give --reva)" % args.reva)
        return 2
    # Each door holds a socket, and the harness one per caller plus its files.
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    need = 4 * (args.nodes + args.broken_nodes) + 64
    if soft < need:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(need, hard), hard))

    root = tempfile.mkdtemp(prefix="reva-load-")
    bbs = os.path.join(root, "bbs")
    os.makedirs(bbs)
    for name in reva_visit.DATA_FILES:
        shutil.copyfile(os.path.join(args.data, name), os.path.join(bbs, name))
    monitor = os.path.join(root, "monitor")
    os.mkdir(monitor, 0o700)
    env = {"REVA_MONITOR_DIR": monitor}

    h = Harness(args)
    nodes = []
    for n in range(1, args.nodes + args.broken_nodes + 1):
        folder = os.path.join(bbs, "node%d" % n)
        cfg = reva_visit.make_node_folder(folder, args.data, node=n, with_data=False)
        broken = n > args.nodes
        if broken:
            os.unlink(os.path.join(folder, "DOOR.SYS"))
        nodes.append(Node(n, folder, cfg, broken))
    callers = [n for n in nodes if not n.broken]

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(128)
    port = listener.getsockname()[1]
    cpu = os.cpu_count()
    affinity = len(os.sched_getaffinity(0))
    print("load: %d nodes (+%d broken) on 127.0.0.1:%d, machine nproc %d, running on %d CPU(s)"
          % (args.nodes, args.broken_nodes, port, cpu, affinity))

    began = time.monotonic()
    for node in nodes:
        client = socket.create_connection(("127.0.0.1", port))
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        accepted, _ = listener.accept()
        node.door = reva_visit.start_door(args.reva, node.cfg, accepted.fileno(), bbs, env)
        accepted.close()
        client.setblocking(False)
        node.sock = client
        h.sel.register(client, selectors.EVENT_READ, node)
        node.script = h.script(node)
        if not node.broken:
            h.advance(node)
        # A BBS answers each caller while it starts the next door.
        if not args.start_all_first:
            h.pump()
    listener.close()
    started = time.monotonic() - began

    def live():
        return [n for n in callers if n.state != "failed"]

    # Every caller at the chat prompt.
    h.run_until(lambda: all(n.state != "starting" for n in callers), time.monotonic() + args.patience)
    for n in callers:
        if n.state == "starting":
            h.fail(n, "never reached the chat prompt")
    held = len(live())
    connected = time.monotonic() - began
    print("load: %d of %d nodes at the chat prompt %.1f s after the first start (all started in %.1f s)"
          % (held, args.nodes, connected, started))

    # Typing.
    for n in live():
        n.state = "typing"
        h.at(time.monotonic() + h.rng.uniform(0, 1.0 / args.rate), n, h.advance)
    h.run_until(lambda: False, time.monotonic() + args.typing)
    for n in live():
        if n.state == "typing":
            n.state = "stopping"
    h.run_until(lambda: all(n.state != "stopping" for n in live()), time.monotonic() + args.patience)
    for n in live():
        if n.state == "stopping":
            h.fail(n, "did not get back to the prompt after typing")
    h.timers.clear()

    # Idle.
    idle_nodes = live()
    before = {n.number: read_cpu_seconds(n.door.pid) for n in idle_nodes}
    t0 = time.monotonic()
    h.run_until(lambda: False, t0 + args.quiet)
    window = time.monotonic() - t0
    after = {n.number: read_cpu_seconds(n.door.pid) for n in idle_nodes}
    cpu_seconds = sum(after[k] - before[k] for k in before if before[k] is not None and after[k] is not None)
    idle_share = cpu_seconds / window
    for n in idle_nodes:
        n.hwm_kib = read_hwm_kib(n.door.pid)

    # The end.
    for n in live():
        h.advance(n)
    h.run_until(lambda: all(n.eof or n.state == "failed" for n in callers), time.monotonic() + args.patience)
    end_deadline = time.monotonic() + 15.0
    for n in nodes:
        try:
            n.exit = n.door.wait(timeout=max(0.1, end_deadline - time.monotonic()))
        except Exception:
            reva_visit.kill_group(n.door.pid)
            n.door.wait()
            h.fail(n, "the door did not end (killed)")
        if not n.eof and n.sock:
            try:
                h.sel.unregister(n.sock)
            except (KeyError, ValueError):
                pass
        n.sock.close()
        if n.broken:
            if n.exit == 0:
                h.fail(n, "a node without DOOR.SYS ended with status 0")
            continue
        if n.state != "done":
            h.fail(n, "the visit did not end with the closing screen (state %s)" % n.state)
        if n.exit != 0:
            h.fail(n, "exit status %s" % n.exit)
        problem = reva_visit.check_door_sys(os.path.join(n.folder, "DOOR.SYS"), node=n.number)
        if problem:
            h.fail(n, problem)
        if reva_visit.group_alive(n.door.pid):
            reva_visit.kill_group(n.door.pid)
            h.fail(n, "a process of the door's group was left behind")

    # The shared error log: one whole entry per broken node, nothing else.
    log_problems = []
    log_path = os.path.join(bbs, "LINTEL.ERR")
    log = open(log_path, "rb").read() if os.path.exists(log_path) else b""
    if log and not log.endswith(b"\r\n"):
        log_problems.append("LINTEL.ERR does not end with CR LF")
    # Each entry is the error line, then the line naming the file that failed;
    # one write each, so a node's two lines are never split by another's.
    lines = log[:-2].split(b"\r\n") if log else []
    entries, bad = [], []
    for l in lines:
        if ERROR_LINE.fullmatch(l):
            entries.append([l])
        elif DETAIL_LINE.fullmatch(l) and entries and len(entries[-1]) == 1:
            entries[-1].append(l)
        else:
            bad.append(l)
    if bad:
        log_problems.append("%d LINTEL.ERR lines are not whole, e.g. %r" % (len(bad), bad[0][:100]))
    if len(entries) != args.broken_nodes:
        log_problems.append("LINTEL.ERR has %d entries for %d broken nodes" % (len(entries), args.broken_nodes))
    left = [f for f in os.listdir(monitor) if not f.endswith(".lock")]
    if left:
        log_problems.append("%d monitor sockets left behind" % len(left))

    # Report.
    failed = [n for n in callers if n.state == "failed" or n.problem] + [n for n in nodes if n.broken and n.problem]
    lat_ms = [x * 1000 for x in h.latencies]
    hwm = [n.hwm_kib / 1024.0 for n in idle_nodes if n.hwm_kib]
    p50, p99 = percentile(lat_ms, 50), percentile(lat_ms, 99)
    drop_back = sum(1 for n in callers if not reva_visit.check_door_sys(os.path.join(n.folder, "DOOR.SYS"),
                                                                         node=n.number))

    def verdict(ok):
        return "meets" if ok else "MISSES"

    print("load: nodes held              %d of %d   (target %d: %s)"
          % (held, args.nodes, TARGETS["nodes"],
             verdict(held >= TARGETS["nodes"]) if args.nodes >= TARGETS["nodes"] else "not tried"))
    print("load: echo latency            p50 %.2f ms, p99 %.2f ms, max %.2f ms over %d keys   (target p99 < %.0f ms: %s)"
          % (p50, p99, max(lat_ms) if lat_ms else float("nan"), len(lat_ms), TARGETS["p99_ms"],
             verdict(p99 < TARGETS["p99_ms"])))
    print("load: idle CPU of all nodes   %.3f%% of one core over %.1f s (%.1f ms CPU of %d nodes)   (target < %.0f%%: %s)"
          % (idle_share * 100, window, cpu_seconds * 1000, len(idle_nodes), TARGETS["idle_share"] * 100,
             verdict(idle_share < TARGETS["idle_share"])))
    if hwm:
        print("load: peak resident memory    median %.2f MiB, max %.2f MiB per node   (target < %.0f MiB: %s)"
              % (statistics.median(hwm), max(hwm), TARGETS["rss_mib"], verdict(max(hwm) < TARGETS["rss_mib"])))
    print("load: drop files back whole   %d of %d" % (drop_back, args.nodes))
    print("load: error log               %d lines, %s" % (len(lines), "all whole" if not bad else "BROKEN LINES"))
    for n in failed[:20]:
        print("load: node %d FAILED: %s" % (n.number, n.problem))
    for p in log_problems:
        print("load: FAILED: %s" % p)
    ok = not failed and not log_problems
    print("load: %s in %.0f s" % ("every node correct" if ok else "%d node(s) FAILED" % len(failed),
                                  time.monotonic() - began))
    if args.keep or not ok:
        print("load: the BBS folder is %s" % root)
    else:
        shutil.rmtree(root, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
