#!/usr/bin/env bash
# The optimizer on the 6000 x 4000 photograph (made at first run as $work/photo24.jpg):
#  - "Anwenden" for each target against the console's conversion without its read, timed in one
#    process on the same pixels and settings (quality 60, 256 colours, error diffusion), with the
#    share of Apply's decode of its result; and, as a cross-check, whole QvConsole runs minus the
#    same read;
#  - peak memory with the photograph loaded and applied, in 24-bit frames;
#  - a copy of one frame into fresh memory (CxImage::CopyFrom against plain malloc and memcpy);
#  - repaints of a 1280 x 1024 view at 10, 100, 333 and 1000 % (under Xvfb).
#
#   bench/optimizer-compare.sh   (BUILD_DIR=... to build elsewhere than build/release,
#                                 WORK=... to keep the photograph, REPS=N repetitions, default 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/script-args.sh"
no_arguments "$@"
build=${BUILD_DIR:-$root/build/release}
reps=${REPS:-3}
if [[ -n "${WORK:-}" ]]; then
  work=$WORK
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export QV_BENCH_DIR=$work

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target optimizer_apply_bench optimizer_memory_bench image_copy_bench image_view_bench \
  QvConsole >/dev/null
bench=$build/bench
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

"$bench/optimizer_apply_bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$work/apply.json" --benchmark_out_format=json >/dev/null 2>&1

# Whole console runs, median wall seconds of $reps.
console_json=$work/console.json
echo "{" >"$console_json"
first=1
for spec in "GIF gif /bits:8 /dither:1" "JPEG jpg /q:60" "JPEG2000 j2k /q:60" "PNG-8 png /bits:8 /dither:1" \
            "PNG-24 png /bits:24"; do
  set -- $spec
  name=$1 ext=$2
  shift 2
  times=()
  for _ in $(seq "$reps"); do
    start=$(date +%s.%N)
    "$build/bin/QvConsole" "/i:$work/photo24.jpg" "/o:$work/console-run.$ext" "$@" >/dev/null
    end=$(date +%s.%N)
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
  [[ $first -eq 1 ]] || echo "," >>"$console_json"
  first=0
  printf '"%s": %s' "$name" "$median" >>"$console_json"
done
echo "}" >>"$console_json"

python3 - "$work/apply.json" "$console_json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
whole = json.load(open(sys.argv[2]))
def ms(prefix, label=None):
    for b in runs:
        if b["run_name"].startswith(prefix) and (label is None or b.get("label") == label):
            return b["real_time"], b
    return None, None
read, _ = ms("BM_ConsoleRead")
print("\n== Apply against the console's conversion without its read (median ms)")
print(f"{'target':<10}{'Apply':>9}{'decode':>9}{'share':>7}{'console':>9}{'ratio':>7}"
      f"{'run-read':>10}{'ratio':>7}{'Apply bytes':>13}{'console bytes':>15}")
for i, name in enumerate(["GIF", "JPEG", "JPEG2000", "PNG-8", "PNG-24"]):
    apply, a = ms(f"BM_Apply/target:{i}/")
    decode, _ = ms(f"BM_DecodeResult/target:{i}/")
    steps, c = ms(f"BM_ConsoleSteps/target:{i}/")
    run = whole[name] * 1000 - read
    print(f"{name:<10}{apply:>9.0f}{decode:>9.0f}{decode / apply:>7.0%}{steps:>9.0f}{apply / steps:>7.2f}"
          f"{run:>10.0f}{apply / run:>7.2f}{int(a['bytes']):>13}{int(c['bytes']):>15}")
print(f"(console = PrepareForFormat + SaveToFile in process; run-read = whole QvConsole run minus its"
      f" read of {read:.0f} ms; ratio = Apply / console, goal at most 1.2)")
PY

echo
echo "== Peak memory (VmHWM) with the photograph loaded and applied"
for target in PNG-8 GIF JPEG JPEG2000 PNG-24; do
  "$bench/optimizer_memory_bench" "$target" | sed -n "/^applied $target/p"
done
"$bench/optimizer_memory_bench" PNG-8 | sed -n '1,2p'

echo
echo "== Copy of one 24-bit frame into fresh memory (median ms of 5)"
"$bench/image_copy_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$work/copy.json" --benchmark_out_format=json >/dev/null 2>&1
python3 - "$work/copy.json" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        print(f"{b['run_name'].split('/')[0]:<22}{b['real_time']:>8.1f} ms")
PY

echo
echo "== Repaint of a 1280 x 1024 view (median ms; goal under 16)"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bench/image_view_bench" --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$work/view.json" \
  --benchmark_out_format=json >/dev/null 2>&1
python3 - "$work/view.json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
table = {}
for b in runs:
    kind, zoom, bits = b["run_name"].split("/")[:3]
    table.setdefault((int(zoom.split(":")[1]), int(bits.split(":")[1])), {})[kind] = b["real_time"]
print(f"{'zoom %':>7}{'bits':>6}{'Render (memory DC)':>20}{'paint (shown window)':>22}")
for (zoom, bits), t in sorted(table.items(), key=lambda k: (-k[0][1], k[0][0])):
    print(f"{zoom:>7}{bits:>6}{t.get('BM_ViewRender', 0):>20.1f}{t.get('BM_ViewPaint', 0):>22.1f}")
PY
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
