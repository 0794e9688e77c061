#!/usr/bin/env python3
"""The door under the faults a BBS and its callers cause: the caller's
connection cut after any byte the door sent, the BBS's SIGHUP or SIGTERM at
any moment of a visit, and a caller who stops reading.

The real reva program runs as a BBS service starts it: a folder with a
DOOR.SYS and the door's configuration, "reva door.cfg /FD" with the door's end
of a socket pair as standard input and output, no terminal, its own process
group, the sysop's monitor socket in the folder. A scripted caller goes
through a whole visit (ANSI answer, title, REVA, two lines of chat, QUIT,
closing screen). First a complete visit is measured (N bytes from the door);
then runs cut the line right after the door's byte k for k = 1..5, a spread
of points over 1..N and the last bytes; then runs send SIGHUP and SIGTERM at
moments a seeded random generator picks; then runs with a caller who stops
reading while the door sends a long About page, on a TCP connection and on a
pseudo-terminal, ended by SIGTERM, SIGHUP, the caller's time running out and
the caller's silence (REVA_STALL_SECONDS); and a caller who floods the line
while the door asks for the terminal type, whose door must use no more
memory at its peak than a quiet caller's; and visits under a very small
limit of open descriptors (ulimit -n 5 and up). Every run must end with exit status
0 within --limit seconds of the cut or signal, leave no process of its group
behind, give back a whole DOOR.SYS (52 lines, CR LF, minutes left a number,
the rest as the complete visit gives it back), write no LINTEL.ERR and leave
no stray file (temporary drop file, monitor socket). A table of every run is
printed; the exit status is 0 when every run passed.
"""

import argparse
import concurrent.futures
import fcntl
import os
import random
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reva_visit  # noqa: E402

SETTLE_GRACE = 10.0  # seconds past the limit before a run that did not end counts as hung


class RunResult:
    def __init__(self, kind, at):
        self.kind, self.at = kind, at
        self.seen = 0
        self.exit = None
        self.seconds = None     # from the cut or signal to the door's exit
        self.visit_seconds = None
        self.problems = []
        self.door_sys = None
        self.note = ""

    @property
    def ok(self):
        return not self.problems


def check_what_is_left(r, folder, expected_files, err_path):
    """The common end of a run: no error log, no stray file, nothing but the
    lock in the monitor folder; the folder and the door's standard error are
    kept (and its last words quoted) only when the run failed."""
    if os.path.exists(os.path.join(folder, "LINTEL.ERR")):
        with open(os.path.join(folder, "LINTEL.ERR"), "rb") as f:
            r.problems.append("LINTEL.ERR: %r" % f.read()[:200])
    stray = sorted(set(os.listdir(folder)) - set(expected_files) - {"LINTEL.ERR"})
    if stray:
        r.problems.append("stray files: %s" % ", ".join(stray))
    # The node's lock file stays by design (locking never races); its socket must go.
    monitor = os.path.join(folder, "monitor")
    left = [f for f in os.listdir(monitor) if not f.endswith(".lock")] if os.path.isdir(monitor) else []
    if left:
        r.problems.append("left in the monitor folder: %s" % ", ".join(sorted(left)))
    if r.problems:
        with open(err_path, "rb") as f:
            text = f.read().decode("utf-8", "replace").strip()
        if text:
            r.problems.append("stderr: " + text[-300:].replace("\n", " | "))
    else:
        shutil.rmtree(folder, ignore_errors=True)
        os.unlink(err_path)
    return r


def one_run(args, root, index, kind, at=None, reference=None, nofile=None):
    """One visit of kind "full", "cut" (at = byte k) or "SIGHUP"/"SIGTERM"
    (at = seconds after the door's first byte), with `nofile`: under that
    limit of open descriptors; returns its RunResult."""
    r = RunResult(kind if not nofile else "%s/n%d" % (kind, nofile), at)
    folder = os.path.join(root, "run%03d" % index)
    cfg = reva_visit.make_node_folder(folder, args.data)
    monitor = os.path.join(folder, "monitor")
    os.mkdir(monitor, 0o700)
    expected_files = sorted(os.listdir(folder))
    err_path = os.path.join(root, "run%03d.stderr" % index)

    ours, theirs = socket.socketpair()
    with open(err_path, "wb") as err:
        door = reva_visit.start_door(args.reva, cfg, theirs.fileno(), folder,
                                     {"REVA_MONITOR_DIR": monitor}, stderr=err, nofile=nofile)
    theirs.close()
    started = time.monotonic()
    signal_time = []
    timer = None

    def fire():
        signal_time.append(time.monotonic())
        try:
            os.kill(door.pid, signal.SIGHUP if kind == "SIGHUP" else signal.SIGTERM)
        except ProcessLookupError:
            pass

    def first_byte():
        nonlocal timer
        if kind in ("SIGHUP", "SIGTERM") and at is not None:
            timer = threading.Timer(at, fire)
            timer.start()

    caller = reva_visit.Caller(ours, cut_at=at if kind == "cut" else None,
                               patience=args.patience, on_first_byte=first_byte)
    try:
        reva_visit.run_visit(caller)
    except reva_visit.Cut:
        pass
    except reva_visit.DoorGone:
        if kind == "cut":
            r.note = "the door ended after %d bytes, before the cut" % len(caller.seen)
    except TimeoutError as e:
        r.problems.append("the caller waited in vain: %s" % e)
    if timer:
        timer.join()
    r.seen = len(caller.seen)
    if caller.eof_time:
        r.visit_seconds = caller.eof_time - started

    # The door must end by itself; it is killed only when it did not.
    t0 = caller.cut_time if kind == "cut" and caller.cut_time else (signal_time[0] if signal_time else started)
    try:
        r.exit = door.wait(timeout=max(0.0, t0 + args.limit + SETTLE_GRACE - time.monotonic()))
        ended = time.monotonic()
    except Exception:
        reva_visit.kill_group(door.pid)
        door.wait()
        r.problems.append("the door did not end (killed)")
        ended = None
    if not caller.closed:
        caller.hang_up()
    if ended is not None and kind != "full":
        r.seconds = ended - t0
        if r.seconds > args.limit:
            r.problems.append("ended %.2f s after the %s" % (r.seconds, "cut" if kind == "cut" else "signal"))
    if r.exit not in (None, 0):
        r.problems.append("exit status %d" % r.exit)
    if reva_visit.group_alive(door.pid):
        reva_visit.kill_group(door.pid)
        r.problems.append("a process of the door's group was left behind")

    problem = reva_visit.check_door_sys(os.path.join(folder, "DOOR.SYS"), reference=reference)
    if problem:
        r.problems.append(problem)
    else:
        r.door_sys = reva_visit.door_sys_lines(os.path.join(folder, "DOOR.SYS"))
    return check_what_is_left(r, folder, expected_files, err_path)


class PtyLine:
    """The caller's end of a pseudo-terminal (its master), with the few
    socket calls the scripted caller uses."""

    def __init__(self, master):
        self.fd = master

    def fileno(self):
        return self.fd

    def recv(self, n):
        try:
            return os.read(self.fd, n)
        except OSError:
            return b""  # EIO: the door closed its side

    def sendall(self, data):
        while data:
            data = data[os.write(self.fd, data):]

    def close(self):
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1


def unread_bytes(line):
    """Bytes the door sent that wait unread on the caller's end."""
    return struct.unpack("i", fcntl.ioctl(line.fileno(), termios.FIONREAD, b"\0" * 4))[0]


def caller_line(kind):
    """(caller's end, door's descriptor) for a line of `kind`: "tcp" (a
    loopback connection with small buffers, so that a caller who stops reading
    holds the door back at once) or "pty" (the door on a pseudo-terminal)."""
    if kind == "pty":
        master, slave = os.openpty()
        return PtyLine(master), slave
    with socket.create_server(("127.0.0.1", 0)) as server:
        ours = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        ours.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        ours.connect(server.getsockname())
        theirs, _ = server.accept()
    theirs.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
    fd = os.dup(theirs.fileno())
    theirs.close()
    return ours, fd


# The About page of a held run: far more than any line buffers, with a cursor
# move, so that the door sends it in one piece.
HELD_ABOUT = b"\x1b[2J\x1b[A" + b"".join(b"About line %06d of a page nobody reads to its end.\r\n" % i
                                         for i in range(40000))
def sysop_sees_the_screen(monitor, patience=3.0):
    """True when a viewer that connects to the door's monitor socket (the one
    socket in `monitor`) gets the door's hello and a whole screen."""
    socks = [f for f in os.listdir(monitor) if f.endswith(".sock")]
    if len(socks) != 1:
        return False
    viewer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    got = b""

    def messages():
        """The types of the whole messages in `got` (type, 2-byte length, payload)."""
        types, at = [], 0
        while at + 3 <= len(got) and at + 3 + got[at + 1] + 256 * got[at + 2] <= len(got):
            types.append(got[at:at + 1])
            at += 3 + got[at + 1] + 256 * got[at + 2]
        return types

    try:
        viewer.connect(os.path.join(monitor, socks[0]))
        deadline = time.monotonic() + patience
        while b"F" not in messages() and time.monotonic() < deadline:
            ready, _, _ = select.select([viewer], [], [], max(0.0, deadline - time.monotonic()))
            data = viewer.recv(65536) if ready else b""
            if not data:
                break
            got += data
    except OSError:
        return False
    finally:
        viewer.close()
    return messages()[:2] == [b"H", b"F"]


HELD_STALL_SECONDS = 2    # REVA_STALL_SECONDS of the "stall" runs
HELD_TIME_AFTER = 9       # seconds from the door's start to its time limit in the "time" runs


def held_run(args, root, index, line_kind, ending, reference):
    """A caller who stops reading while the door sends the About page, on a
    TCP connection or a pseudo-terminal; the visit is then ended by SIGTERM,
    SIGHUP, the time limit ("time": two minutes left and a clock started
    HELD_TIME_AFTER seconds before a minute ends) or the caller's silence
    ("stall"). The door must end the visit the usual way: exit 0 in time, the
    drop file written back, nothing left behind; and before the SIGTERM a
    sysop who attaches to the door's monitor gets its screen."""
    r = RunResult("%s/%s" % (line_kind, ending), None)
    folder = os.path.join(root, "run%03d" % index)
    cfg = reva_visit.make_node_folder(folder, args.data)
    with open(os.path.join(folder, "reva1.ans"), "wb") as f:
        f.write(HELD_ABOUT)
    monitor = os.path.join(folder, "monitor")
    os.mkdir(monitor, 0o700)
    env = {"REVA_MONITOR_DIR": monitor}
    want_minutes = None
    if ending == "time":
        lines = reva_visit.door_sys_bytes().split(b"\r\n")
        lines[18] = b"2"
        with open(os.path.join(folder, "DOOR.SYS"), "wb") as f:
            f.write(b"\r\n".join(lines))
        env["REVA_TEST_TIME"] = "10:00:%02d" % (60 - HELD_TIME_AFTER)
        want_minutes = b"1"
    if ending == "stall":
        env["REVA_STALL_SECONDS"] = str(HELD_STALL_SECONDS)
    expected_files = sorted(os.listdir(folder))
    err_path = os.path.join(root, "run%03d.stderr" % index)

    ours, theirs = caller_line(line_kind)
    with open(err_path, "wb") as err:
        door = reva_visit.start_door(args.reva, cfg, theirs, folder, env, stderr=err)
    os.close(theirs)
    started = time.monotonic()
    caller = reva_visit.Caller(ours, patience=args.patience)
    t0 = None
    try:
        caller.expect(b"\x1b[6n")
        caller.send(b"\x1b[12;40R")
        caller.expect(b" Press (")
        caller.send(b"\r")
        caller.expect(b"Your Choice? ")
        caller.send(b"a")
        # From here on the caller reads nothing: the door's bytes pile up.
        stopped = time.monotonic()
        while unread_bytes(ours) == 0 and time.monotonic() - stopped < args.patience:
            time.sleep(0.05)
        time.sleep(0.5)
        if door.poll() is not None:
            r.problems.append("the door ended before the caller's side filled up")
        elif ending == "SIGTERM" and not sysop_sees_the_screen(monitor):
            r.problems.append("a sysop who attaches while the caller holds the door back gets no screen")
        if door.poll() is not None:
            pass  # said above
        elif ending in ("SIGTERM", "SIGHUP"):
            t0 = time.monotonic()
            os.kill(door.pid, signal.SIGTERM if ending == "SIGTERM" else signal.SIGHUP)
        elif ending == "time":
            t0 = started + HELD_TIME_AFTER
            if time.monotonic() > t0 - 1:
                r.problems.append("the caller stopped reading too late to test the time limit")
        else:
            t0 = stopped + HELD_STALL_SECONDS
    except (TimeoutError, reva_visit.DoorGone, reva_visit.Cut) as e:
        r.problems.append("the visit did not reach the About page: %s" % (str(e) or type(e).__name__))
    r.seen = len(caller.seen)
    if t0 is None:
        t0 = time.monotonic()
    try:
        r.exit = door.wait(timeout=max(0.0, t0 + args.limit + SETTLE_GRACE - time.monotonic()))
        ended = time.monotonic()
    except subprocess.TimeoutExpired:
        reva_visit.kill_group(door.pid)
        door.wait()
        r.problems.append("the door did not end (killed)")
        ended = None
    caller.hang_up()
    if ended is not None:
        r.seconds = ended - t0
        if r.seconds > args.limit:
            r.problems.append("ended %.2f s after the %s" % (r.seconds, ending))
    if r.exit not in (None, 0):
        r.problems.append("exit status %d" % r.exit)
    if reva_visit.group_alive(door.pid):
        reva_visit.kill_group(door.pid)
        r.problems.append("a process of the door's group was left behind")
    problem = reva_visit.check_door_sys(os.path.join(folder, "DOOR.SYS"), reference=reference)
    if problem:
        r.problems.append(problem)
    elif want_minutes is not None:
        got = reva_visit.door_sys_lines(os.path.join(folder, "DOOR.SYS"))[18]
        if got != want_minutes:
            r.problems.append("DOOR.SYS line 19 (minutes left) is %r, not %r: not ended for the time"
                              % (got, want_minutes))
    return check_what_is_left(r, folder, expected_files, err_path)


FLOOD_BYTES = 32 << 20   # what a flooding caller sends while the door asks for the terminal type
FLOOD_GROWTH_LIMIT = 8 << 20  # how much more a flooded door may use at its peak than a quiet one


def detection_peak(args, root, index, flood):
    """One visit up to the terminal detection's end, with or without a caller
    who floods the line from the door's first byte on; the door's peak
    resident memory in bytes (from its rusage), and the problems seen."""
    problems = []
    folder = os.path.join(root, "run%03d" % index)
    cfg = reva_visit.make_node_folder(folder, args.data)
    ours, theirs = socket.socketpair()
    door = reva_visit.start_door(args.reva, cfg, theirs.fileno(), folder, {"REVA_MONITOR": "0"})
    theirs.close()
    sender = None

    def pour():
        chunk = b"x" * (1 << 20)
        try:
            for _ in range(FLOOD_BYTES // len(chunk)):
                ours.sendall(chunk)
        except OSError:
            pass  # the caller hung up meanwhile

    caller = reva_visit.Caller(ours, patience=args.patience)
    try:
        if flood:
            caller.expect(b"\x1b[!")
            sender = threading.Thread(target=pour)
            sender.start()
            sender.join(args.patience)
        caller.expect(b"\x1b[6n")
        caller.send(b"\x1b[12;40R")
        time.sleep(0.5)
    except (TimeoutError, reva_visit.DoorGone) as e:
        problems.append("the detection did not come to its end: %s" % (str(e) or type(e).__name__))
    ours.shutdown(socket.SHUT_RDWR)
    if sender:
        sender.join()
    ours.close()
    peak = 0
    deadline = time.monotonic() + args.limit + SETTLE_GRACE
    while True:
        pid, status, usage = os.wait4(door.pid, os.WNOHANG)
        if pid:
            door.returncode = os.waitstatus_to_exitcode(status)
            peak = usage.ru_maxrss * 1024
            break
        if time.monotonic() > deadline:
            reva_visit.kill_group(door.pid)
            problems.append("the door did not end after the hang-up (killed)")
            door.wait()
            break
        time.sleep(0.02)
    if door.returncode not in (None, 0):
        problems.append("exit status %d" % door.returncode)
    shutil.rmtree(folder, ignore_errors=True)
    return peak, problems


def flood_run(args, root, index):
    """A caller who floods the line during the terminal detection must not
    make the door keep the flood: its peak memory stays within
    FLOOD_GROWTH_LIMIT of a quiet caller's, measured in the same run."""
    r = RunResult("flood", None)
    quiet, problems = detection_peak(args, root, index, False)
    flooded, more = detection_peak(args, root, index, True)
    r.problems = problems + more
    r.note = "peak %.1f MiB quiet, %.1f MiB with %d MiB of flood" % (quiet / 2**20, flooded / 2**20, FLOOD_BYTES >> 20)
    if quiet and flooded - quiet > FLOOD_GROWTH_LIMIT:
        r.problems.append("the flood stayed with the door: %s" % r.note)
    return r


def NOFILE_RUNS(visit):
    """(kind, at, ulimit -n) of the runs under a descriptor limit: complete
    visits from 5 up (at 4 the door still runs, but a sanitizer's own checks
    need a descriptor of their own), and a SIGTERM in the middle of a visit
    at 5, where the door has no descriptors to spare for its stop pipe."""
    return [("full", None, n) for n in (5, 6, 7, 8, 10)] + [("SIGTERM", round(visit / 2, 3), 5)]


HELD_RUNS = [(line, ending) for line in ("tcp", "pty") for ending in ("SIGTERM", "SIGHUP", "time", "stall")]


def cut_points(n, spread):
    """k = 1..5, `spread` points spread evenly over 1..n, and the last three bytes."""
    points = set(range(1, min(5, n) + 1)) | set(range(max(1, n - 2), n + 1))
    for i in range(spread):
        points.add(1 + round(i * (n - 1) / max(1, spread - 1)))
    return sorted(points)


def print_table(results):
    print("%-12s %9s %7s %5s %7s  %s" % ("run", "at", "seen", "exit", "secs", "result"))
    for r in results:
        at = "%d" % r.at if r.kind == "cut" else ("%.3fs" % r.at if r.at is not None else "-")
        secs = "%.2f" % r.seconds if r.seconds is not None else "-"
        exitc = "-" if r.exit is None else str(r.exit)
        result = "ok" if r.ok else "FAIL: " + "; ".join(r.problems)
        if r.note:
            result += " (%s)" % r.note
        print("%-12s %9s %7d %5s %7s  %s" % (r.kind, at, r.seen, exitc, secs, result))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--reva", required=True, help="the reva program to test")
    ap.add_argument("--data", default=os.path.join(here, "..", "..", "data"),
                    help="folder with the persona scripts and the About page")
    ap.add_argument("--cuts", type=int, default=60, help="cut points spread over the visit (default 60)")
    ap.add_argument("--signals", type=int, default=20, help="runs per signal, SIGHUP and SIGTERM (default 20)")
    ap.add_argument("--seed", type=int, default=8, help="seed of the signal moments (default 8)")
    ap.add_argument("--jobs", type=int, default=8, help="runs at a time (default 8)")
    ap.add_argument("--limit", type=float, default=2.0,
                    help="seconds from a cut or signal within which the door must have ended (default 2)")
    ap.add_argument("--no-held", dest="held", action="store_false",
                    help="leave out the runs with a caller who stops reading or floods the line")
    ap.add_argument("--patience", type=float, default=20.0,
                    help="seconds the caller waits for the door before the run fails (default 20)")
    args = ap.parse_args()
    args.reva = os.path.abspath(args.reva)
    args.data = os.path.abspath(args.data)

    root = tempfile.mkdtemp(prefix="reva-faults-")
    began = time.monotonic()
    failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            # A complete visit, twice: its length and the drop file it gives back.
            fulls = [f.result() for f in [pool.submit(one_run, args, root, i, "full") for i in range(2)]]
            print_table(fulls)
            if not all(r.ok for r in fulls):
                print("door_faults: the complete visit fails; nothing else is tried")
                return 1
            n = min(r.seen for r in fulls)
            if fulls[0].seen != fulls[1].seen:
                print("note: two complete visits sent %d and %d bytes" % (fulls[0].seen, fulls[1].seen))
            reference = fulls[0].door_sys
            visit = min(r.visit_seconds for r in fulls)
            print("a complete visit: %d bytes from the door in %.2f s; DOOR.SYS line 19 = %s"
                  % (n, visit, reference[18].decode()))

            rng = random.Random(args.seed)
            plan = [("cut", k) for k in cut_points(n, args.cuts)]
            for sig in ("SIGHUP", "SIGTERM"):
                plan += [(sig, round(rng.uniform(0.0, visit * 0.95), 3)) for _ in range(args.signals)]
            futures = [pool.submit(one_run, args, root, 2 + i, kind, at, reference)
                       for i, (kind, at) in enumerate(plan)]
            if args.held:
                futures += [pool.submit(held_run, args, root, 2 + len(plan) + i, line, ending, reference)
                            for i, (line, ending) in enumerate(HELD_RUNS)]
                futures.append(pool.submit(flood_run, args, root, 2 + len(plan) + len(HELD_RUNS)))
            # Under a very small descriptor limit the visit still ends with the drop file given back.
            at = 2 + len(plan) + len(HELD_RUNS) + 1
            futures += [pool.submit(one_run, args, root, at + i, kind, when, reference, n)
                        for i, (kind, when, n) in enumerate(NOFILE_RUNS(visit))]
            results = [f.result() for f in futures]
        print_table(results)
        failed = sum(1 for r in results if not r.ok)
        for kind in ("cut", "SIGHUP", "SIGTERM", "held", "flood", "nofile"):
            rs = [r for r in results if r.kind == kind or (kind == "held" and "/" in r.kind and "/n" not in r.kind)
                  or (kind == "nofile" and "/n" in r.kind)]
            secs = [r.seconds for r in rs if r.seconds is not None]
            print("%-7s %3d runs, %3d passed, slowest end %.2f s after the %s"
                  % (kind, len(rs), sum(r.ok for r in rs), max(secs) if secs else 0,
                     "cut" if kind == "cut" else "signal"))
        print("door_faults: %d runs in %.0f s (seed %d, limit %.1f s), %s"
              % (len(results), time.monotonic() - began, args.seed, args.limit,
                 "all passed" if not failed else "%d FAILED (folders kept in %s)" % (failed, root)))
    finally:
        if not failed:
            shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
