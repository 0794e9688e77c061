#!/usr/bin/env python3
"""What an idle door costs with the sysop's viewer attached, against the same
door without one, measured in one run.

A real reva door is started as a BBS service starts it (no terminal, the
caller on a socket), its caller goes to the persona menu and types nothing.
The door's CPU time (user + system, from /proc) is taken over --seconds with
no viewer, then over as long again with reva-attach attached on a
pseudo-terminal whose output is read as a terminal would. Reports both, the
ratio, and reva-attach's own CPU time.

  attach_idle.py --reva BUILD/door/reva --attach BUILD/door/reva-attach --data door/data [--seconds 60]

Python 3 standard library only. A benchmark, not a test: it asserts nothing
about the figures, but ends with status 1 when the visit or the attach fails.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import socket
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "faults"))
import reva_visit  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime


def idle(seconds, caller_sock, viewer_fd=None):
    """Waits `seconds`, reading whatever the caller and the viewer's terminal get."""
    end = time.monotonic() + seconds
    got = 0
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return got
        fds = [caller_sock] + ([viewer_fd] if viewer_fd is not None else [])
        ready, _, _ = select.select(fds, [], [], left)
        for fd in ready:
            if fd is caller_sock:
                data = caller_sock.recv(65536)
                if not data:
                    raise RuntimeError("the door closed the caller's line")
            else:
                try:
                    got += len(os.read(fd, 65536))
                except OSError:
                    raise RuntimeError("reva-attach ended")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--reva", required=True)
    ap.add_argument("--attach", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--seconds", type=float, default=60.0)
    args = ap.parse_args()

    tmp = tempfile.mkdtemp(prefix="reva-attach-idle-")
    monitor = os.path.join(tmp, "monitor")
    cfg = reva_visit.make_node_folder(os.path.join(tmp, "node1"), args.data)
    caller_sock, door_sock = socket.socketpair()
    env = {"REVA_MONITOR_DIR": monitor, "REVA_SYSOP_TTY": "none", "REVA_MONITOR": "1"}
    door = reva_visit.start_door(args.reva, cfg, door_sock.fileno(), os.path.dirname(cfg), env)
    door_sock.close()
    viewer = None
    try:
        caller = reva_visit.Caller(caller_sock, patience=30.0)
        caller.expect(b"\x1b[6n")
        caller.send(b"\x1b[12;40R")
        caller.expect(b" Press (")
        caller.send(b"\r")
        caller.expect(b"Your Choice? ")
        time.sleep(1.0)  # the menu is drawn; from here on nobody types

        before = cpu_seconds(door.pid)
        idle(args.seconds, caller_sock)
        alone = cpu_seconds(door.pid) - before

        pid, master = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
            os.environ.update({"TERM": "xterm", "LANG": "C.UTF-8", "REVA_MONITOR_DIR": monitor})
            os.execv(args.attach, [args.attach, "1"])
        viewer = pid
        shown = b""
        deadline = time.monotonic() + 20
        while b"reva-attach: node 1" not in shown and time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 1)
            if ready:
                shown += os.read(master, 65536)
        if b"reva-attach: node 1" not in shown:
            print("attach_idle: reva-attach did not show the door: %r" % shown[-300:])
            return 1
        time.sleep(1.0)
        before, viewer_before = cpu_seconds(door.pid), cpu_seconds(viewer)
        drawn = idle(args.seconds, caller_sock, master)
        attached = cpu_seconds(door.pid) - before
        viewer_cpu = cpu_seconds(viewer) - viewer_before

        print("attach_idle: idle door at the menu, %.0f s each" % args.seconds)
        print("attach_idle: door CPU without a viewer   %.3f s" % alone)
        print("attach_idle: door CPU with reva-attach   %.3f s" % attached)
        if alone > 0:
            print("attach_idle: ratio attached / alone      %.2f" % (attached / alone))
        else:
            print("attach_idle: ratio attached / alone      - (no CPU time alone)")
        print("attach_idle: reva-attach's own CPU       %.3f s, %d bytes drawn" % (viewer_cpu, drawn))
        return 0
    except (reva_visit.DoorGone, reva_visit.Cut, TimeoutError, RuntimeError) as e:
        print("attach_idle: the visit failed: %s" % e)
        return 1
    finally:
        if viewer:
            try:
                os.kill(viewer, signal.SIGTERM)
                os.waitpid(viewer, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
        caller_sock.close()
        try:
            door.wait(timeout=10)
        except Exception:
            reva_visit.kill_group(door.pid)
            door.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
