#!/usr/bin/env python3
"""Starts QvMain many times and closes its frame each time, as a user or a window manager does,
beside a number of busy loops, and counts the closes after which the program did not end. Run by
hand on a display of its own (never by CI):

  xvfb-run -a -s "-screen 0 1280x1024x24" bench/qvmain-close.py --program build/release/bin/QvMain
                   [--runs 200] [--busy 16] [--how delete|manager|both] [--splash 0|1]
                   [--delay-max 0.5] [--a11y]

Each run waits until the frame is mapped, waits a random time up to --delay-max (the start-up
work that is still queued then differs from run to run), sends the close (WM_DELETE_WINDOW to the
frame, or _NET_CLOSE_WINDOW to the root for openbox to pass on) and waits up to --grace seconds
for the program to end. A program still running then counts as a lost close; a second close is
sent, and whether that one ended it is counted too. --a11y runs each start with the accessibility
bridge on a bus of its own, as the drives do.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "a11y"))
from xwindows import Display  # noqa: E402


def start_busy_loops(count, seconds):
    code = "import time\nend = time.monotonic() + %d\nwhile time.monotonic() < end: pass\n" % seconds
    return [subprocess.Popen([sys.executable, "-c", code]) for _ in range(count)]


def wait_exit(process, seconds):
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        return None


def a11y_env(tmp):
    """A session bus and an accessibility bus of their own, as the drives run the program."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    launcher = next(p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                    if os.access(p, os.X_OK))
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
    env.pop("DISPLAY", None)
    spi = subprocess.Popen([launcher, "--launch-immediately"], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, start_new_session=True)
    return [bus, spi], {"DBUS_SESSION_BUS_ADDRESS": address, "GTK_MODULES": "gail:atk-bridge"}


def one_run(display, args, how, tmp):
    home = tempfile.mkdtemp(dir=tmp)
    config = os.path.join(home, "config", "Velbrook", "Quorvane 3")
    os.makedirs(config)
    with open(os.path.join(config, "QvMain.conf"), "w") as f:
        f.write("[Options]\nShowSplash=%d\n" % args.splash)
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime)
    helpers = []
    if args.a11y:
        helpers, extra = a11y_env(home)
        env.update(extra)
    program = subprocess.Popen([args.program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    result = {"how": how, "lost": False, "second": None, "status": None}
    try:
        deadline = time.monotonic() + 60
        frame = None
        while frame is None and time.monotonic() < deadline and program.poll() is None:
            frame = display.frame_of(program.pid)
            if frame is None:
                time.sleep(0.01)
        if frame is None:
            result["status"] = "no frame"
            return result
        delay = random.uniform(0, args.delay_max)
        result["delay"] = delay
        time.sleep(delay)
        close = display.close_raw if how == "delete" else display.close_by_manager
        close(frame)
        status = wait_exit(program, args.grace)
        if status is None:
            result["lost"] = True
            close(frame)
            status = wait_exit(program, 10)
            result["second"] = status is not None
        result["status"] = status
        return result
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        for helper in helpers:
            try:
                os.killpg(helper.pid, signal.SIGTERM) if helper.args[0].endswith("launcher") else helper.terminate()
            except ProcessLookupError:
                pass
            helper.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--busy", type=int, default=16)
    ap.add_argument("--how", choices=["delete", "manager", "both"], default="both")
    ap.add_argument("--splash", type=int, default=1)
    ap.add_argument("--delay-max", type=float, default=0.5)
    ap.add_argument("--grace", type=float, default=20.0)
    ap.add_argument("--a11y", action="store_true")
    args = ap.parse_args()
    args.program = os.path.abspath(args.program)
    display = Display()
    manager = None
    if args.how != "delete":
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
    tmp = tempfile.mkdtemp(prefix="qvmain-close-")
    busy = start_busy_loops(args.busy, 24 * 3600)
    counts = {}
    try:
        for run in range(args.runs):
            how = args.how if args.how != "both" else ("delete" if run % 2 == 0 else "manager")
            r = one_run(display, args, how, tmp)
            c = counts.setdefault(how, {"runs": 0, "lost": 0, "second ended it": 0, "no frame": 0})
            c["runs"] += 1
            c["lost"] += r["lost"]
            c["second ended it"] += bool(r["second"])
            c["no frame"] += r["status"] == "no frame"
            line = "%3d %-7s delay %.3f s  %s" % (run + 1, how, r.get("delay", 0),
                                                  "LOST (second close %s)" % ("ended it" if r["second"] else "did not")
                                                  if r["lost"] else "status %s" % r["status"])
            print(line, flush=True)
    finally:
        for loop in busy:
            loop.kill()
        if manager:
            manager.terminate()
            manager.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    load = open("/proc/loadavg").read().split()[:3]
    for how, c in counts.items():
        print("%s: %d runs, %d lost, %d of them ended by a second close, %d without a frame"
              % (how, c["runs"], c["lost"], c["second ended it"], c["no frame"]))
    print("load at the end: %s" % " ".join(load))


if __name__ == "__main__":
    main()
