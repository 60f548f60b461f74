#!/usr/bin/env python3
"""Runs QvConsole's jobs at the default thread count and with QV_THREADS=1, alternating, beside a
number of busy loops (processes that only spin), and prints the median wall times and their
ratio: on a machine whose processors are taken, the parallel steps must not make a job slower
than one thread would be. Run by hand (never by CI), after bench/compare has made the inputs:

  bench/busy-compare.py --console build/release/bin/QvConsole --work bench/work [--busy 8]
                        [--runs 5] [--only job,job]

Each output is compared with the one-thread output too: both roads must write the same pixels.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import time


def wall_seconds(cmd, cwd, env):
    start = time.monotonic()
    subprocess.run(cmd, cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def same_pixels(a, b):
    p = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    return p.stderr.strip().split()[0] == "0" if p.stderr.strip() else False


def start_busy_loops(count, seconds):
    """Processes that spin for at most `seconds`, so that none outlives an interrupted run."""
    code = f"import time\nend = time.monotonic() + {seconds}\nwhile time.monotonic() < end: pass\n"
    return [subprocess.Popen([sys.executable, "-c", code]) for _ in range(count)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--console", required=True)
    ap.add_argument("--work", required=True, help="the folder bench/compare made its inputs in")
    ap.add_argument("--busy", type=int, default=8, help="busy loops beside the jobs")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--only", default="")
    args = ap.parse_args()
    qv = os.path.abspath(args.console)
    work = os.path.abspath(args.work)
    os.makedirs(os.path.join(work, "out"), exist_ok=True)
    photo6 = os.path.join(work, "photo6.png")
    if not os.path.exists(photo6):
        subprocess.run(["convert", "photo24.png", "-resize", "3000x2000!", "photo6.png"], cwd=work, check=True)

    jobs = [
        ("gif-6mp", ["/i:photo6.png", "/o:out/busy.gif", "/bits:8", "/dither:1"], "out/busy.gif"),
        ("png8-6mp", ["/i:photo6.png", "/o:out/busy8.png", "/bits:8", "/dither:1"], "out/busy8.png"),
        ("jpeg-6mp", ["/i:photo6.png", "/o:out/busy.jpg", "/q:60"], "out/busy.jpg"),
        ("gif-24mp", ["/i:photo24.png", "/o:out/busy.gif", "/bits:8", "/dither:1"], "out/busy.gif"),
        ("png8-24mp", ["/i:photo24.png", "/o:out/busy8.png", "/bits:8", "/dither:1"], "out/busy8.png"),
        ("jpeg-24mp", ["/i:photo24.png", "/o:out/busy.jpg", "/q:60"], "out/busy.jpg"),
    ]
    only = set(filter(None, args.only.split(",")))
    default_env = dict(os.environ)
    default_env.pop("QV_THREADS", None)
    serial_env = dict(default_env, QV_THREADS="1")

    loops = start_busy_loops(args.busy, 3600)
    rows = []
    try:
        time.sleep(1)
        for name, options, output in jobs:
            if only and name not in only:
                continue
            times = {"default": [], "1 thread": []}
            same = True
            settings = [("default", default_env), ("1 thread", serial_env)]
            for run in range(args.runs):
                # The order turns every run: beside busy loops the first run of a pair is the slower
                # one, whichever setting it has.
                for label, env in settings if run % 2 == 0 else settings[::-1]:
                    times[label].append(wall_seconds([qv] + options, work, env))
                    os.replace(os.path.join(work, output), os.path.join(work, output + "." + label.replace(" ", "")))
                kept = os.path.join(work, output + ".1thread")
                if output.endswith(".jpg"):
                    same = same and open(kept, "rb").read() == open(os.path.join(work, output + ".default"),
                                                                     "rb").read()
                else:
                    same = same and same_pixels(kept, os.path.join(work, output + ".default"))
            load = open("/proc/loadavg").read().split()[0]
            d, s = statistics.median(times["default"]), statistics.median(times["1 thread"])
            rows.append((name, f"{d:.2f}", f"{s:.2f}", f"{d / s:.2f}", "yes" if same else "NO", load))
    finally:
        for p in loops:
            p.send_signal(signal.SIGTERM)
        for p in loops:
            p.wait()
    header = ("job", "default s", "1 thread s", "default/1", "same output", "load after")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header, tuple("-" * w for w in widths)] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)))
    print(f"\nbusy loops: {args.busy}; runs per setting: {args.runs}; nproc {os.cpu_count()}")


if __name__ == "__main__":
    sys.exit(main())
