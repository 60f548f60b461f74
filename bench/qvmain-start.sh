#!/usr/bin/env bash
# QvMain's start to a drawn frame, from a release build under Xvfb: each run starts the program with
# a fresh, isolated configuration (no splash) and polls the X server until the frame "Velbrook
# Quorvane 2004" is mapped (xwininfo: IsViewable) and then until its contents are drawn (a capture
# whose menu bar and toolbar rows are more than a flat fill); then it ends the program by its pid.
# Prints each run and the medians. "drawn" is the start of the first capture that shows the drawn
# frame (the capture itself, ImageMagick's import, takes 100 ms and more, so its end is printed too);
# the poll's step of a few ms per xwininfo call is in the figures.
#
#   bench/qvmain-start.sh [runs]     (BUILD_DIR=... to build elsewhere than build/release; default 10 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
source "$root/scripts/script-args.sh"
count_argument runs 10 "$@"
for tool in xvfb-run xwininfo import python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target QvMain >/dev/null
program=$build/bin/QvMain
[[ -x "$program" ]] || program=$(find "$build" -name QvMain -type f -perm -u+x | head -n1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

cat >"$work/poll.py" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

program, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
title = "Velbrook Quorvane 2004"

def window_id():
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if f'"{title}"' in line:
            return line.split()[0]
    return None

def viewable(wid):
    out = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
    return "IsViewable" in out

def drawn(wid):
    # The top rows hold the menu bar and toolbar: drawn once they are more than a flat fill.
    rows = subprocess.run(["import", "-silent", "-window", wid, "-crop", "10000x120+0+0", "rgb:-"],
                          capture_output=True).stdout
    return len(set(rows[i:i + 3] for i in range(0, len(rows) - 2, 3))) > 8

mapped, painted, seen = [], [], []
for run in range(runs):
    home = tempfile.mkdtemp(dir=work)
    config = os.path.join(home, "config", "Velbrook", "Quorvane 3")
    os.makedirs(config)
    with open(os.path.join(config, "QvMain.conf"), "w") as f:
        f.write("[Options]\nShowSplash=0\nApplyOnLoad=0\n")
    runtime = os.path.join(home, "run")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime)
    start = time.monotonic()
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wid = t_map = t_draw = None
    while time.monotonic() - start < 30 and child.poll() is None:
        if wid is None:
            wid = window_id()
        if wid is not None and t_map is None and viewable(wid):
            t_map = time.monotonic() - start
        if t_map is not None:
            before = time.monotonic() - start
            if drawn(wid):
                t_draw, t_seen = before, time.monotonic() - start
                break
        time.sleep(0.002)
    child.terminate()
    child.wait()
    shutil.rmtree(home, ignore_errors=True)
    if t_draw is None:
        sys.exit(f"run {run + 1}: no drawn frame within 30 s")
    mapped.append(t_map)
    painted.append(t_draw)
    seen.append(t_seen)
    print(f"run {run + 1:2}: mapped {t_map:.3f} s  drawn {t_draw:.3f} s  (capture done {t_seen:.3f} s)")
print(f"median of {runs}: mapped {statistics.median(mapped):.3f} s  drawn {statistics.median(painted):.3f} s"
      f"  (min {min(painted):.3f}, max {max(painted):.3f}; capture done {statistics.median(seen):.3f} s)")
PY

xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$work/poll.py" "$program" "$runs" "$work"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
