#!/usr/bin/env bash
# Our PNG and J2K writers against pnmtopng (netpbm) and single-threaded opj_compress on the same
# pixels, in one run: PNG-24 and PNG-8 of a photograph and a screen graphic, J2K at the quality
# levels 30, 60 and 90 on a 24-megapixel photograph, opj_compress at the byte size we produced.
# Run by hand (never by CI): bench/png-j2k-compare.sh [runs]   (default 3 runs per peer)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/script-args.sh"
count_argument runs 3 "$@"

need=(netpbm libopenjp2-tools plasma-workspace-wallpapers imagemagick libbenchmark-dev python3)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target png_j2k_bench >/dev/null
bench="$build/bench/png_j2k_bench"

work="${TMPDIR:-/tmp}/qv-png-j2k"
mkdir -p "$work"
walls=/usr/share/wallpapers
# The photograph: a harbour at dusk, 2560 x 1600. The 24-megapixel photograph: four photographs
# at 3000 x 2000 each in a 2 x 2 mosaic, so that the detail is real and not an enlargement.
[ -s "$work/photo.ppm" ] || convert "$walls/EveningGlow/contents/images/2560x1600.jpg" "$work/photo.ppm"
[ -s "$work/photo24.ppm" ] || convert \
  \( "$walls/EveningGlow/contents/images/2560x1600.jpg" "$walls/Path/contents/images/2560x1600.jpg" \
     -resize '3000x2000!' +append \) \
  \( "$walls/FallenLeaf/contents/images/2560x1600.jpg" "$walls/BytheWater/contents/images/2560x1600.jpg" \
     -resize '3000x2000!' +append \) -append "$work/photo24.ppm"
# The screen graphic: flat areas, hard edges and few colours, 1920 x 1080.
[ -s "$work/screen.ppm" ] || convert -size 1920x1080 'gradient:#204080-#f0f0e0' \
  -fill '#c03030' -draw 'rectangle 100,100 700,500' \
  -fill '#30a040' -draw 'roundrectangle 800,150 1500,700 40,40' \
  -fill '#e0c020' -draw 'circle 400,800 400,650' \
  -fill white -pointsize 36 -draw "text 900,850 'Quorvane 3 - Optimierung'" \
  -posterize 8 -depth 8 "$work/screen.ppm"
for name in photo screen; do
  [ -s "$work/${name}8.ppm" ] || "$bench" --export-png8 "$work/$name.ppm" "$work/${name}8.ppm"
done

unset OPJ_NUM_THREADS
export QV_BENCH_DIR="$work"
exec python3 - "$work" "$runs" "$bench" <<'EOF'
import json, os, statistics, subprocess, sys, time

work, runs, bench = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def ours_once(case):
    out = subprocess.run([bench, f"--benchmark_filter=^{case}(/|$)", "--benchmark_format=json"], check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    b = json.loads(out)["benchmarks"][0]
    if b.get("error_occurred"):
        sys.exit(f"{case}: {b.get('error_message')}")
    return b["real_time"], int(b["bytes"])

def peer_once(cmd, out):
    start = time.perf_counter()
    with open(out, "wb") as sink:
        subprocess.run(cmd, check=True, stdout=sink if cmd[0] == "pnmtopng" else subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000, os.path.getsize(out)

# Our run and the peer's alternate, so that a change in the machine's load hits both alike.
def compare(case, make_peer_cmd, out):
    ours, theirs = [], []
    for _ in range(runs):
        t, size = ours_once(case)
        ours.append(t)
        pt, psize = peer_once(make_peer_cmd(size), out)
        theirs.append(pt)
    return statistics.median(ours), size, statistics.median(theirs), psize

rows = []
for kind, src in (("png24", ""), ("png8", "8")):
    for name in ("photo", "screen"):
        ppm = os.path.join(work, f"{name}{src}.ppm")
        t, size, pt, psize = compare(f"{kind}/{name}", lambda _: ["pnmtopng", ppm], os.path.join(work, "peer.png"))
        rows.append((f"{kind} {name}", t, size, "pnmtopng", pt, psize))

raw = 6000 * 4000 * 3
for level in (30, 60, 90):
    out = os.path.join(work, "peer.j2k")
    cmd = lambda size: ["opj_compress", "-i", os.path.join(work, "photo24.ppm"), "-o", out, "-r", f"{raw / size:.4f}",
                        "-n", "6", "-b", "64,64", "-p", "LRCP", "-threads", "1"]
    t, size, pt, psize = compare(f"j2k/level{level}", cmd, out)
    rows.append((f"j2k level {level}", t, size, "opj_compress", pt, psize))

print(f"median of {runs} alternating runs, load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} CPUs")
print("ours: encoding into memory; peers: whole process (reading the PPM included)")
print(f"{'case':<16}{'ours ms':>10}{'ours bytes':>12}  {'peer':<13}{'peer ms':>10}{'peer bytes':>12}{'time ratio':>12}{'size ratio':>12}")
for case, t, size, name, pt, psize in rows:
    print(f"{case:<16}{t:>10.1f}{size:>12}  {name:<13}{pt:>10.1f}{psize:>12}{t / pt:>12.2f}{size / psize:>12.3f}")
EOF
