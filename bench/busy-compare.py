#!/usr/bin/env python3
"""Runs QvConsole's jobs at the default thread count and with QV_THREADS=1, alternating, beside a
number of busy loops (processes that only spin), and prints the median wall times and their
ratio: on a machine whose processors are taken, the parallel steps must not make a job slower
than one thread would be. Run by hand (never by CI), after bench/compare has made the inputs:

  bench/busy-compare.py --console build/release/bin/QvConsole --work bench/work [--busy 8]
                        [--runs 6] [--only job,job] [--against other/QvConsole] [--settle 1]

With --against, the other program (another build) runs at the default thread count in place of
QV_THREADS=1; --busy 0 compares on a quiet machine.

Each output is compared with the one-thread output too: both settings must write the same bytes.
The folder jobs convert a wildcard of files at once (the 200 small photographs bench/compare
makes, and 16 pictures of 2 MP cut from the large photograph, to PNG-24), so that the file
workers and the steps inside them share the machine with the busy loops.
"""

import argparse
import glob
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time


def wall_seconds(cmd, cwd, env):
    start = time.monotonic()
    subprocess.run(cmd, cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def outputs_of(work, output):
    """The files one run wrote: a path, or a folder's "*.suffix" pattern (written beside the inputs)."""
    return sorted(glob.glob(os.path.join(work, output)))


def keep_outputs(work, output, label):
    """Moves one run's outputs into out/<label>/ (emptied first) and returns their bytes by name."""
    kept = os.path.join(work, "out", label)
    shutil.rmtree(kept, ignore_errors=True)
    os.makedirs(kept)
    files = {}
    for path in outputs_of(work, output):
        target = os.path.join(kept, os.path.basename(path))
        os.replace(path, target)
        files[os.path.basename(path)] = open(target, "rb").read()
    return files


def make_folder16(work):
    """16 pictures of 1600 x 1200 cut from the large photograph, enlarged to 6400 x 4800."""
    folder = os.path.join(work, "folder16")
    if len(glob.glob(os.path.join(folder, "*.PNG"))) == 16:
        return
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run(["convert", "photo24.png", "-resize", "6400x4800!", "-crop", "1600x1200", "+repage",
                    os.path.join(folder, "cut%02d.PNG")], cwd=work, check=True)


def start_busy_loops(count, seconds):
    """Processes that spin for at most `seconds`, so that none outlives an interrupted run."""
    code = f"import time\nend = time.monotonic() + {seconds}\nwhile time.monotonic() < end: pass\n"
    return [subprocess.Popen([sys.executable, "-c", code]) for _ in range(count)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--console", required=True)
    ap.add_argument("--work", required=True, help="the folder bench/compare made its inputs in")
    ap.add_argument("--busy", type=int, default=8, help="busy loops beside the jobs")
    ap.add_argument("--settle", type=float, default=1, help="seconds the loops run before the first job")
    ap.add_argument("--runs", type=int, default=6)
    ap.add_argument("--only", default="")
    ap.add_argument("--against", default="", help="another QvConsole to compare with, at default threads")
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
        ("folder-200-png8", ["/i:folder/*.PNG", "/o:png", "/bits:8", "/dither:1"], "folder/*.png"),
        ("folder-16-png24", ["/i:folder16/*.PNG", "/o:png", "/bits:24"], "folder16/*.png"),
    ]
    only = set(filter(None, args.only.split(",")))
    if not only or "folder-16-png24" in only:
        make_folder16(work)
    default_env = dict(os.environ)
    default_env.pop("QV_THREADS", None)
    serial_env = dict(default_env, QV_THREADS="1")
    if args.against:
        other, other_label = (os.path.abspath(args.against), default_env), "other"
    else:
        other, other_label = (qv, serial_env), "1 thread"
    settings = [("default", (qv, default_env)), (other_label, other)]

    loops = start_busy_loops(args.busy, 3600) if args.busy > 0 else []
    rows = []
    try:
        time.sleep(args.settle)
        for name, options, output in jobs:
            if only and name not in only:
                continue
            times = {label: [] for label, _ in settings}
            same = True
            for run in range(args.runs):
                # The order turns every run: beside busy loops the first run of a pair is the slower
                # one, whichever setting it has.
                written = {}
                for label, (program, env) in settings if run % 2 == 0 else settings[::-1]:
                    for stale in outputs_of(work, output):
                        os.remove(stale)
                    times[label].append(wall_seconds([program] + options, work, env))
                    written[label] = keep_outputs(work, output, "busy-" + label.replace(" ", ""))
                same = same and written["default"] == written[other_label] and len(written["default"]) > 0
            load = open("/proc/loadavg").read().split()[0]
            d, s = statistics.median(times["default"]), statistics.median(times[other_label])
            rows.append((name, f"{d:.2f}", f"{s:.2f}", f"{d / s:.2f}", "yes" if same else "NO", load))
    finally:
        for p in loops:
            p.send_signal(signal.SIGTERM)
        for p in loops:
            p.wait()
    header = ("job", "default s", f"{other_label} s", f"default/{other_label}", "same bytes", "load after")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header, tuple("-" * w for w in widths)] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)))
    print(f"\nbusy loops: {args.busy}; runs per setting: {args.runs} (medians); nproc {os.cpu_count()}")


if __name__ == "__main__":
    sys.exit(main())
