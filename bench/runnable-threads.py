#!/usr/bin/env python3
"""Runs a command and samples, every few milliseconds, how many of its threads are running or
waiting for a processor (state R in /proc/<pid>/task/*/stat), and how many it has; prints the
most of each and the share of samples at each runnable count. Run by hand (never by CI):

  bench/runnable-threads.py [--every-ms 2] -- build/release/bin/QvConsole /i:folder/*.PNG /o:png

The thread budget promises that the program's workers never run more threads than the budget.
"""

import argparse
import collections
import os
import subprocess
import sys
import time


def states(pid):
    """The state letters of the process's threads; empty once it is gone."""
    letters = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return letters
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                # The state follows the command name in parentheses, which may hold spaces.
                letters.append(f.read().rsplit(")", 1)[1].split()[0])
        except (OSError, IndexError):
            pass
    return letters


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--every-ms", type=float, default=2)
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        ap.error("no command")
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    counts = collections.Counter()
    most_threads = 0
    while child.poll() is None:
        now = states(child.pid)
        if now:
            counts[now.count("R")] += 1
            most_threads = max(most_threads, len(now))
        time.sleep(args.every_ms / 1000)
    samples = sum(counts.values())
    print(f"samples {samples}; most runnable {max(counts) if counts else 0}; most threads {most_threads}")
    for running in sorted(counts):
        print(f"  {running:3d} runnable: {100 * counts[running] / samples:5.1f} %")
    return child.returncode


if __name__ == "__main__":
    sys.exit(main())
