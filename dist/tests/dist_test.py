#!/usr/bin/env python3
"""What an installation gives a sysop, tried as a sysop would.

  dist_test.py telnet --command REVA_TELNET
      The telnet guest session on a loopback port, connected to as a telnet
      client: once with the sysop guide's socat listener ("reva-telnet PORT"),
      once as systemd (Accept=yes) and xinetd start it, the accepted TCP
      connection as standard input, output and error of "reva-telnet
      --session". Each time the door must show its title, nothing meant for
      the sysop may reach the caller, and after the hang-up the door must end
      and the caller's folder go.

  dist_test.py install --build BUILD --version VERSION
      "cmake --install BUILD" into a fresh prefix: every file a sysop and a
      puzzle maker are told about is there, the service entries name the
      installed commands (and systemd-analyze, where installed, finds nothing
      wrong with the units), every program and manual page carries VERSION
      under one title, and the installed reva-telnet runs the installed door.

  dist_test.py commands --source SOURCE --build BUILD --version VERSION
      --help and --version of every program and of ./setup: exit status 0 and
      the expected first words.

Python 3 standard library only; exits 0 when every check passed.
"""

import argparse
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

TITLE = b"SEMI-INTELLIGENT"
WAIT = 60.0  # seconds any one step may take on a loaded machine before it counts as failed

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def connect(port, deadline):
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=5)
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)


def strip_telnet(data):
    """The bytes a terminal shows: telnet commands (IAC ...) removed."""
    out = bytearray()
    i = 0
    while i < len(data):
        b = data[i]
        if b == 255 and i + 1 < len(data):
            cmd = data[i + 1]
            if cmd == 255:
                out.append(255)
                i += 2
            elif 251 <= cmd <= 254:
                i += 3
            elif cmd == 250:
                end = data.find(b"\xff\xf0", i)
                i = len(data) if end < 0 else end + 2
            else:
                i += 2
        else:
            out.append(b)
            i += 1
    return bytes(out)


def caller_until_title(sock):
    """Plays the caller's terminal until the title shows: answers the door's
    cursor-position question as an ANSI terminal does. Returns what was shown."""
    seen = b""
    deadline = time.monotonic() + WAIT
    while TITLE not in strip_telnet(seen) and time.monotonic() < deadline:
        ready, _, _ = select.select([sock], [], [], 0.5)
        if not ready:
            continue
        chunk = sock.recv(4096)
        if not chunk:
            break
        before = seen.count(b"\x1b[6n")
        seen += chunk
        for _ in range(seen.count(b"\x1b[6n") - before):
            sock.sendall(b"\x1b[1;1R")
    return strip_telnet(seen)


def wait_empty(folder, deadline):
    while os.listdir(folder) and time.monotonic() < deadline:
        time.sleep(0.2)
    return not os.listdir(folder)


def session_env(tmp, extra=None):
    env = dict(os.environ)
    env.update({"TMPDIR": tmp, "REVA_MONITOR": "0", "REVA_CALLER": "Test Caller"})
    env.pop("REVA_CHARSET", None)
    env.update(extra or {})
    return env


def telnet_case_socat(command, env_extra, callers):
    """The guide's recipe: "reva-telnet PORT" (socat) and CALLERS telnet
    callers at the same time. One caller: after the hang-up the door ends and
    the caller's folder goes. Several: each gets a node number of their own
    (their folders are kept to read the DOOR.SYS written back)."""
    label = "socat listener, %d caller%s" % (callers, "s" if callers > 1 else "")
    tmp = tempfile.mkdtemp(prefix="reva-dist-")
    port = free_port()
    extra = dict(env_extra)
    if callers > 1:
        extra["REVA_KEEP"] = "1"
    listener = subprocess.Popen([command, str(port)], env=session_env(tmp, extra),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
    try:
        socks = [connect(port, time.monotonic() + WAIT) for _ in range(callers)]
        for i, sock in enumerate(socks):
            check(TITLE in caller_until_title(sock), "%s: the door's title reaches caller %d" % (label, i + 1))
        for sock in socks:
            sock.close()  # the callers hang up
        deadline = time.monotonic() + WAIT
        if callers == 1:
            while time.monotonic() < deadline and any(n.startswith("reva-caller-") for n in os.listdir(tmp)):
                time.sleep(0.2)
            left = [n for n in os.listdir(tmp) if n.startswith("reva-caller-")]
            check(not left, label + ": after the hang-up the door ends and the caller's folder goes")
        else:
            nodes = []
            while time.monotonic() < deadline:
                nodes = []
                for n in os.listdir(tmp):
                    if n.startswith("reva-caller-"):
                        with open(os.path.join(tmp, n, "DOOR.SYS"), "rb") as f:
                            nodes.append(f.read().split(b"\r\n")[3])
                if len(nodes) == callers and not any(os.path.exists(os.path.join(tmp, n, "DOOR.SYS.TMP"))
                                                     for n in os.listdir(tmp) if n.startswith("reva-caller-")):
                    break
                time.sleep(0.2)
            check(sorted(nodes) == [str(i + 1).encode() for i in range(callers)],
                  label + ": node numbers 1 to %d, one per caller (got %s)" % (callers, sorted(nodes)))
    finally:
        os.killpg(listener.pid, signal.SIGTERM)
        listener.wait(timeout=WAIT)
        shutil.rmtree(tmp, ignore_errors=True)


def telnet_case_accepted(command, env_extra, label):
    """As systemd's Accept=yes and xinetd run a service: the accepted TCP socket
    is standard input, output and error."""
    tmp = tempfile.mkdtemp(prefix="reva-dist-")
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    port = server.getsockname()[1]
    client = socket.create_connection(("127.0.0.1", port), timeout=5)
    conn, _ = server.accept()
    server.close()
    # REVA_MONITOR_DIR names a file, so the door cannot offer its sysop
    # monitor and says so on standard error: that must not reach the caller.
    blocker = os.path.join(tmp, "not-a-folder")
    open(blocker, "w").close()
    env = session_env(tmp, env_extra)
    env.update({"REVA_MONITOR": "1", "REVA_MONITOR_DIR": blocker})
    door = subprocess.Popen([command, "--session"], stdin=conn.fileno(), stdout=conn.fileno(),
                            stderr=conn.fileno(), env=env, start_new_session=True, close_fds=True)
    conn.close()
    try:
        shown = caller_until_title(client)
        check(TITLE in shown, label + ": the door's title reaches the caller")
        check(b"reva:" not in shown and b"reva-telnet:" not in shown and b"monitor" not in shown,
              label + ": no message for the sysop on the caller's screen")
        client.close()
        try:
            status = door.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, label + ": after the hang-up the door ends with status 0 (got %s)" % status)
        callers = [n for n in os.listdir(tmp) if n.startswith("reva-caller-")]
        check(not callers, label + ": the caller's folder is gone")
    finally:
        if door.poll() is None:
            os.killpg(door.pid, signal.SIGKILL)
            door.wait()
        shutil.rmtree(tmp, ignore_errors=True)


def cmd_telnet(args):
    extra = {}
    if args.reva:
        extra["REVA"] = args.reva
    if args.data:
        extra["REVA_DATA"] = args.data
    for callers in (1, 2):
        telnet_case_socat(args.command, extra, callers)
    telnet_case_accepted(args.command, extra, "accepted socket (systemd, xinetd)")


EXPECTED = [
    "bin/reva", "bin/reva-script", "bin/reva-attach", "bin/reva-door", "bin/reva-telnet",
    "bin/written", "bin/written-dict",
    "share/reva/reva01.dat", "share/reva/reva06.dat", "share/reva/reva1.ans",
    "share/written/two.dat", "share/written/eight.dat", "share/written/sample/ONE.IN",
    "share/man/man1/reva.1", "share/man/man1/reva-script.1", "share/man/man1/reva-attach.1",
    "share/man/man1/written.1", "share/man/man1/written-dict.1",
    "share/doc/reva/sysop.md", "share/doc/reva/dropfiles.md", "share/doc/reva/CHANGELOG.md",
    "share/doc/reva/LICENSE", "share/doc/reva/examples/reva.cfg",
    "share/doc/reva/examples/reva-door.sh", "share/doc/reva/examples/reva-telnet.sh",
    "share/doc/reva/examples/reva-telnet.xinetd",
    "share/doc/written/README.md", "share/doc/written/CHANGELOG.md", "share/doc/written/LICENSE",
    "lib/systemd/system/reva-telnet.socket", "lib/systemd/system/reva-telnet@.service",
]


def installed_door_in_an_empty_folder(reva):
    """The installed reva started as a BBS starts it, in a door folder that holds
    only its configuration and drop file: the persona scripts and the About page
    come from the installation, and nothing is reported missing."""
    folder = tempfile.mkdtemp(prefix="reva-empty-door-")
    door_sys = ["COM1:", "38400", "8", "1", "38400", "Y", "N", "Y", "N", "Test Caller", "Here", "", "", "",
                "10", "1", "01/01/99", "3600", "60", "GR", "24", "N"]
    with open(os.path.join(folder, "DOOR.SYS"), "wb") as f:
        f.write(("\r\n".join(door_sys) + "\r\n").encode())
    with open(os.path.join(folder, "reva.cfg"), "wb") as f:
        f.write(("%s/DOOR.SYS\r\nOur BBS\r\nThe\r\nSysop\r\n" % folder).encode())
    caller, line = socket.socketpair()
    env = dict(os.environ, REVA_MONITOR="0", REVA_SYSOP_TTY="none")
    door = subprocess.Popen([reva, os.path.join(folder, "reva.cfg"), "/FD"], cwd=folder, stdin=line.fileno(),
                            stdout=line.fileno(), stderr=subprocess.PIPE, env=env, start_new_session=True)
    line.close()
    try:
        shown = caller_until_title(caller)
        check(TITLE in shown, "installed reva in an empty door folder: the title reaches the caller")
        caller.close()
        _, err = door.communicate(timeout=WAIT)
        said = err.decode(errors="replace")
        check("missing data file" not in said,
              "installed reva in an empty door folder finds its data files: " + (said.strip() or "nothing said"))
    finally:
        if door.poll() is None:
            os.killpg(door.pid, signal.SIGKILL)
            door.wait()
        shutil.rmtree(folder, ignore_errors=True)


def cmd_install(args):
    prefix = tempfile.mkdtemp(prefix="reva-install-")
    try:
        run = subprocess.run(["cmake", "--install", args.build, "--prefix", prefix],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if not check(run.returncode == 0, "cmake --install into a fresh prefix"):
            print(run.stdout.decode(errors="replace"))
            return
        for rel in EXPECTED:
            check(os.path.isfile(os.path.join(prefix, rel)), "installed: " + rel)
        for rel in ["bin/reva-door", "bin/reva-telnet"]:
            check(os.access(os.path.join(prefix, rel), os.X_OK), "a command: " + rel)
        with open(os.path.join(prefix, "share/doc/reva/examples/reva.cfg"), "rb") as f:
            check(len(f.read().splitlines()) == 4, "the sample reva.cfg has the four lines of a configuration")

        entries = {
            "lib/systemd/system/reva-telnet@.service": "ExecStart=%s/bin/reva-telnet --session" % prefix,
            "share/doc/reva/examples/reva-telnet.xinetd": "server\t\t= %s/bin/reva-telnet" % prefix,
            "lib/systemd/system/reva-telnet.socket": "Accept=yes",
        }
        for rel, line in entries.items():
            with open(os.path.join(prefix, rel)) as f:
                text = f.read()
            check(line in [l.strip() for l in text.splitlines()], rel + " holds: " + line)
            check("@" not in re.sub(r"reva-telnet@|@\.service", "", text), rel + ": no placeholder left")

        # systemd's own reading of the units, where systemd-analyze is installed
        # (it runs without systemd as the init): no unknown key, no bad value,
        # the service the socket starts is there, the manual page named exists.
        analyze = shutil.which("systemd-analyze")
        if analyze:
            units = os.path.join(prefix, "lib/systemd/system")
            run = subprocess.run([analyze, "verify", "./reva-telnet.socket", "./reva-telnet@.service"],
                                 cwd=units, env=dict(os.environ, MANPATH=os.path.join(prefix, "share/man")),
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            said = run.stdout.decode(errors="replace").strip()
            check(run.returncode == 0 and not said, "systemd-analyze verify finds nothing wrong with the units: "
                  + (said or "status %d" % run.returncode))
        else:
            print("skip  systemd-analyze verify (systemd-analyze is not installed)")

        titles = set()
        for page in ["reva", "reva-script", "reva-attach", "written", "written-dict"]:
            with open(os.path.join(prefix, "share/man/man1", page + ".1")) as f:
                th = f.readline().strip()
            m = re.match(r'\.TH (\S+) 1 "([^"]+)" "([^"]+)" "([^"]+)"$', th)
            check(bool(m) and m.group(1) == page.upper() and m.group(3) == "reva and written " + args.version,
                  "manual page %s: version %s in its footer (%s)" % (page, args.version, th))
            if m:
                titles.add((m.group(2), m.group(4)))
            out = subprocess.run([os.path.join(prefix, "bin", page), "--version"], stdout=subprocess.PIPE)
            check(out.returncode == 0 and out.stdout.decode().strip() == "%s %s" % (page, args.version),
                  "installed %s --version says %s %s" % (page, page, args.version))
        check(len(titles) == 1, "one date and one manual title on every page: %s" % sorted(titles))

        # The installed commands find the installed door and its data by themselves.
        telnet_case_accepted(os.path.join(prefix, "bin/reva-telnet"), {}, "installed reva-telnet")
        installed_door_in_an_empty_folder(os.path.join(prefix, "bin/reva"))
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


def cmd_commands(args):
    b = args.build
    cases = [
        # (command, expected first word of the standard output for --help)
        ([os.path.join(b, "door/reva")], "Usage:"),
        ([os.path.join(b, "door/reva-script")], "Usage:"),
        ([os.path.join(b, "door/reva-attach")], "Usage:"),
        ([os.path.join(b, "crossword/written")], "Usage:"),
        ([os.path.join(b, "crossword/written-dict")], "Usage:"),
        ([os.path.join(b, "crossword/written-coverage")], "Usage:"),
        ([os.path.join(args.source, "docs/examples/reva-door.sh")], "reva-door:"),
        ([os.path.join(args.source, "docs/examples/reva-telnet.sh")], "reva-telnet:"),
        ([os.path.join(args.source, "setup")], "Usage:"),
    ]
    for command, first in cases:
        name = os.path.basename(command[0])
        run = subprocess.run(command + ["--help"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             stdin=subprocess.DEVNULL, timeout=WAIT)
        words = run.stdout.decode(errors="replace").split()
        check(run.returncode == 0 and words[:1] == [first],
              "%s --help: status 0 and a usage text (status %d)" % (name, run.returncode))
        if name.endswith(".sh") or name == "setup":
            continue
        run = subprocess.run(command + ["--version"], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                             timeout=WAIT)
        check(run.returncode == 0 and run.stdout.decode().strip() == "%s %s" % (name, args.version),
              "%s --version: %s %s" % (name, name, args.version))
    run = subprocess.run([os.path.join(args.source, "setup"), "no-such-mode"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=WAIT)
    check(run.returncode == 2 and b"Usage:" in run.stderr, "./setup with an unknown mode: status 2 and the usage")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="what", required=True)
    t = sub.add_parser("telnet")
    t.add_argument("--command", required=True)
    t.add_argument("--reva")
    t.add_argument("--data")
    i = sub.add_parser("install")
    i.add_argument("--build", required=True)
    i.add_argument("--version", required=True)
    c = sub.add_parser("commands")
    c.add_argument("--source", required=True)
    c.add_argument("--build", required=True)
    c.add_argument("--version", required=True)
    args = parser.parse_args()
    {"telnet": cmd_telnet, "install": cmd_install, "commands": cmd_commands}[args.what](args)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
