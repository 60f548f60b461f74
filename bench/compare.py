#!/usr/bin/env python3
"""Runs QvConsole and the peers a user would pick instead on the same inputs, alternating the
runs, and prints median wall time, peak memory, output size, PSNR and our time / the peer's."""

import argparse
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

WALLPAPERS = "/usr/share/wallpapers"


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def prepare_inputs(work):
    """Photographs from Debian's wallpapers, the large one also with sensor-like noise (a new colour
    at nearly every pixel, which defeats the nearest-colour memo), a screen graphic and a folder of
    200 small photos."""
    os.makedirs(work, exist_ok=True)
    autumn = f"{WALLPAPERS}/Autumn/contents/images/2560x1600.jpg"
    cascade = f"{WALLPAPERS}/Cascade/contents/images/3840x2160.png"
    made = {
        "photo2.png": ["convert", autumn, "-resize", "1960x1225!", "photo2.png"],
        "photo24.png": ["convert", cascade, "-resize", "6000x4000!", "photo24.png"],
        "screen.png": ["convert", "-size", "1920x1080", "gradient:#204080-#f0f0e0",
                       "-fill", "#c03030", "-draw", "rectangle 100,100 700,500",
                       "-fill", "#30a040", "-draw", "roundrectangle 800,150 1500,700 40,40",
                       "-fill", "#e0c020", "-draw", "circle 400,800 400,650",
                       "-posterize", "8", "-depth", "8", "screen.png"],
    }
    for name, cmd in made.items():
        if not os.path.exists(os.path.join(work, name)):
            run(cmd, cwd=work)
    noisy = os.path.join(work, "photo24noisy.png")
    if not os.path.exists(noisy):
        # A fixed seed makes the same noise on every run.
        run(["convert", "photo24.png", "-seed", "21", "-attenuate", "0.6", "+noise", "Gaussian",
             "photo24noisy.png"], cwd=work)
    for name in ("photo2", "photo24"):
        ppm = os.path.join(work, name + ".ppm")
        if not os.path.exists(ppm):
            run(["convert", name + ".png", "-depth", "8", name + ".ppm"], cwd=work)
    folder = os.path.join(work, "folder")
    if len(glob.glob(os.path.join(folder, "*.PNG"))) < 200:
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        sources = sorted(glob.glob(f"{WALLPAPERS}/*/contents/images/1920x1080.jpg")) + sorted(
            glob.glob(f"{WALLPAPERS}/*/contents/images/3840x2160.png"))
        count = 0
        for src in sources:
            run(["convert", src, "-resize", "2560x1920!", "-crop", "640x480", "+repage",
                 os.path.join(folder, f"tile{count:03d}_%02d.PNG")])
            count += 1
            if len(glob.glob(os.path.join(folder, "*.PNG"))) >= 200:
                break
        for extra in sorted(glob.glob(os.path.join(folder, "*.PNG")))[200:]:
            os.remove(extra)


def timed(cmd, cwd, shell=False):
    """Wall seconds and peak resident memory in MiB of one run."""
    fd, report = tempfile.mkstemp()
    os.close(fd)
    try:
        full = ["/usr/bin/time", "-f", "%e %M", "-o", report]
        full += ["sh", "-c", cmd] if shell else cmd
        subprocess.run(full, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall, kib = open(report).read().split()[-2:]
        return float(wall), int(kib) / 1024.0
    finally:
        os.remove(report)


def psnr(reference, candidate):
    if not os.path.exists(candidate):
        return None
    p = subprocess.run(["compare", "-metric", "PSNR", reference, candidate, "null:"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    m = re.match(r"\s*([0-9.]+|inf)", p.stderr)
    return m.group(1) if m else None


def size_of(path):
    if os.path.isdir(path):
        return sum(os.path.getsize(f) for f in glob.glob(os.path.join(path, "*")))
    return os.path.getsize(path) if os.path.exists(path) else 0


def collect_outputs(folder, suffix, exclude, target):
    """Moves one run's outputs out of the input folder into `target`. The console's wildcard
    matches without regard to case, so outputs left beside the inputs would be converted as
    further inputs by the next run."""
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    for f in glob.glob(os.path.join(folder, "*" + suffix)):
        if not (exclude and f.endswith(exclude)):
            shutil.move(f, target)


def folder_size(folder):
    return sum(os.path.getsize(f) for f in glob.glob(os.path.join(folder, "*")))


JOB_NAMES = ("jpeg-q60-24mp, gif-256-dither-24mp, png8-256-dither-24mp, png24-24mp, j2k-q60-24mp, "
             "folder-200-png8, jpeg-q60-24mp-noisy, gif-256-dither-24mp-noisy, png8-256-dither-24mp-noisy")
WRAPPER_DESCRIPTION = ("Installs the peers from Debian, builds the release programs and measures QvConsole against "
                       "the peers on pictures cut from Debian's wallpapers (in bench/work).")


def add_user_options(ap):
    """The options a user gives bench/compare; the wrapper supplies --console and --work."""
    ap.add_argument("--runs", type=int, default=3, help="runs of each program per job (default 3)")
    ap.add_argument("--only", default="", help=f"comma-separated job names: {JOB_NAMES}")


def parse_arguments(argv):
    """The wrapper checks its arguments (and answers --help) with its own usage before it installs or
    builds anything: `compare.py --check-arguments ARGS...`."""
    if argv[:1] == ["--check-arguments"]:
        ap = argparse.ArgumentParser(prog="bench/compare", description=WRAPPER_DESCRIPTION)
        add_user_options(ap)
        argv = argv[1:]
    else:
        ap = argparse.ArgumentParser()
        ap.add_argument("--console", required=True, help="path of the release QvConsole")
        ap.add_argument("--work", required=True, help="folder for inputs and outputs")
        add_user_options(ap)
    args = ap.parse_args(argv)
    if args.runs < 1:
        ap.error("--runs must be at least 1")
    return args


def main():
    if sys.argv[1:2] == ["--check-arguments"]:
        parse_arguments(sys.argv[1:])
        return 0
    args = parse_arguments(sys.argv[1:])
    qv = os.path.abspath(args.console)
    work = os.path.abspath(args.work)
    prepare_inputs(work)
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    frame24 = 6000 * 4000 * 3 / 2**20

    def j2k_peer():
        ours = os.path.getsize(os.path.join(out, "qv.j2k"))
        ratio = (6000 * 4000 * 3) / ours
        return ["opj_compress", "-threads", "1", "-i", "photo24.ppm", "-o", "out/opj.j2k", "-r", f"{ratio:.4f}"]

    def palette_jobs(tag, picture):
        """GIF and PNG-8 of one 24 MP picture, against the peers of each."""
        return [
            (f"gif-256-dither-{tag}", picture,
             ("QvConsole", [qv, f"/i:{picture}", "/o:out/qv.gif", "/bits:8", "/dither:1"], "out/qv.gif"),
             [("vips", ["vips", "gifsave", picture, "out/vips.gif"], "out/vips.gif"),
              ("imagemagick", ["convert", picture, "-colors", "256", "out/im.gif"], "out/im.gif")]),
            (f"png8-256-dither-{tag}", picture,
             ("QvConsole", [qv, f"/i:{picture}", "/o:out/qv8.png", "/bits:8", "/dither:1"], "out/qv8.png"),
             [("pngquant", ["pngquant", "--force", "--output", "out/pq.png", "256", picture], "out/pq.png"),
              ("graphicsmagick", ["gm", "convert", picture, "-colors", "256", "out/gm8.png"], "out/gm8.png")]),
        ]

    def jpeg_job(tag, picture):
        return (f"jpeg-q60-{tag}", picture,
                ("QvConsole", [qv, f"/i:{picture}", "/o:out/qv.jpg", "/q:60"], "out/qv.jpg"),
                [("vips", ["vips", "copy", picture, "out/vips.jpg[Q=60]"], "out/vips.jpg"),
                 ("imagemagick", ["convert", picture, "-quality", "60", "out/im.jpg"], "out/im.jpg")])

    jobs = [jpeg_job("24mp", "photo24.png")] + palette_jobs("24mp", "photo24.png") + [
        ("png24-24mp", "photo24.png",
         ("QvConsole", [qv, "/i:photo24.ppm", "/o:out/qv24.png", "/bits:24"], "out/qv24.png"),
         [("pnmtopng", "pnmtopng photo24.ppm > out/pnm.png", "out/pnm.png")]),
        ("j2k-q60-24mp", "photo24.png",
         ("QvConsole", [qv, "/i:photo24.ppm", "/o:out/qv.j2k", "/q:60"], "out/qv.j2k"),
         [("opj_compress", j2k_peer, "out/opj.j2k")]),
        ("folder-200-png8", None,
         ("QvConsole", [qv, "/i:folder/*.PNG", "/o:png", "/bits:8", "/dither:1"], ("folder", ".png", ".pq.png")),
         [("pngquant", "pngquant --force --ext .pq.png 256 folder/*.PNG", ("folder", ".pq.png"))]),
    ] + [jpeg_job("24mp-noisy", "photo24noisy.png")] + palette_jobs("24mp-noisy", "photo24noisy.png")
    only = set(filter(None, args.only.split(",")))
    rows = []
    for name, reference, ours, peers in jobs:
        if only and name not in only:
            continue
        contenders = [ours] + peers
        times = {c[0]: [] for c in contenders}
        mems = {c[0]: [] for c in contenders}
        for _ in range(args.runs):
            for label, cmd, _out in contenders:
                if callable(cmd):
                    cmd = cmd()
                wall, mib = timed(cmd, work, shell=isinstance(cmd, str))
                if isinstance(_out, tuple):
                    collect_outputs(os.path.join(work, _out[0]), _out[1], _out[2] if len(_out) > 2 else None,
                                    os.path.join(out, label))
                times[label].append(wall)
                mems[label].append(mib)
        ours_median = statistics.median(times[ours[0]])
        for label, _cmd, output in contenders:
            med = statistics.median(times[label])
            if isinstance(output, tuple):
                size = folder_size(os.path.join(out, label))
                quality = "-"
            else:
                size = size_of(os.path.join(work, output))
                quality = psnr(os.path.join(work, reference), os.path.join(work, output)) or "-"
            ratio = "" if label == ours[0] else f"{ours_median / med:.2f}" if med > 0 else "-"
            rows.append((name, label, f"{med:.2f}", f"{max(mems[label]):.0f}", str(size), quality, ratio))
    header = ("job", "program", "wall s (median)", "peak MiB", "output bytes", "PSNR dB", "ours/peer")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths))
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    print(f"\n24-bit frame of the 24 MP photograph: {frame24:.0f} MiB; runs per program: {args.runs}")


if __name__ == "__main__":
    sys.exit(main())
