#!/usr/bin/env python3
"""System calls per echoed key: the door is run under `strace -f -c` for a
visit without typing and for one with 300 keys (290 echoed, 10 ENTER with a
reply), over a socket pair or TCP, headless with its sysop monitor listening
as on a BBS; the difference divided by 300 is what a key costs.
Needs strace. Python 3 standard library only."""

import argparse
import glob
import os
import shutil
import stat
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "faults"))
import pair  # noqa: E402
import reva_visit  # noqa: E402


def counts(path):
    found = {}
    for line in open(path):
        f = line.split()
        if len(f) >= 5 and f[0][0].isdigit() and f[-1] != "total":
            found[f[-1]] = int(f[3])
    return found


def main():
    repo = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--reva", default=os.path.join(repo, "build", "default", "door", "reva"))
    ap.add_argument("--data", default=os.path.join(repo, "door", "data"))
    ap.add_argument("--line", choices=("pair", "tcp"), default="pair")
    args = ap.parse_args()
    if not shutil.which("strace"):
        print("syscalls: strace is not installed")
        return 2
    root = tempfile.mkdtemp(prefix="reva-syscalls-")
    env = {"REVA_MONITOR_DIR": os.path.join(root, "monitor"), "REVA_SYSOP_TTY": "none"}
    os.mkdir(env["REVA_MONITOR_DIR"], 0o700)
    cfg = reva_visit.make_node_folder(os.path.join(root, "node"), args.data)
    wrapper = os.path.join(root, "traced")
    with open(wrapper, "w") as f:
        f.write('#!/bin/sh\nexec strace -f -c -o "%s/count.$$" "%s" "$@"\n' % (root, os.path.abspath(args.reva)))
    os.chmod(wrapper, stat.S_IRWXU)
    got = {}
    try:
        for keys in (0, 300):
            pair.visit(wrapper, cfg, os.path.join(root, "node"), args.line, env, keys, 0, 0.002)
            time.sleep(0.3)
            for path in glob.glob(os.path.join(root, "count.*")):
                got[keys] = counts(path)
                os.unlink(path)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    total = 0
    names = set(got[0]) | set(got[300])
    for name in sorted(names, key=lambda n: got[0].get(n, 0) - got[300].get(n, 0)):
        more = got[300].get(name, 0) - got[0].get(name, 0)
        if more:
            print("  %-16s %6d  %5.2f per key" % (name, more, more / 300))
            total += more
    print("system calls per key over %s: %.2f" % (args.line, total / 300))
    return 0


if __name__ == "__main__":
    sys.exit(main())
