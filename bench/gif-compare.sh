#!/usr/bin/env bash
# The GIF writer against gifsicle on the 24-megapixel 8-bit benchmark pictures (6000 x 4000):
# throughput of our three coders, then the size of our LZW files next to gifsicle re-encoding
# the very same files in the same run.
#
#   bench/gif-compare.sh            (BUILD_DIR=... to build elsewhere than build/bench)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/script-args.sh"
no_arguments "$@"
build=${BUILD_DIR:-$root/build/bench}

if ! command -v gifsicle >/dev/null 2>&1; then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  echo "Installing gifsicle"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends gifsicle >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target gif_bench >/dev/null
bench=$build/bench/gif_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Our coders (encode only, into a presized buffer; median of 3)"
"$bench" --benchmark_filter='BM_Gif(RunLength|Uncoded|Lzw|EncodeToMemory)/' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json >/dev/null 2>&1
python3 - "$work/bench.json" <<'EOF'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
print(f"{'coder':<16}{'picture':<12}{'ms':>9}{'MP/s':>9}{'bytes':>12}{'bits/px':>9}")
coders = {"0": "RunLength", "1": "Uncoded", "2": "Lzw"}
for b in runs:
    name = b["run_name"].split("/")
    coder = name[0].replace("BM_Gif", "")
    if coder == "EncodeToMemory":  # through CxMemoryStream, as the optimizer encodes
        coder, picture = coders[name[1].split(":")[1]] + " (mem)", "dithered"
        sizes = ""
    else:
        picture = "dithered" if name[1].endswith(":1") else "posterized"
        sizes = f"{int(b['output_bytes']):>12}{b['bits_per_pixel']:>9.3f}"
    print(f"{coder:<16}{picture:<12}{b['real_time']:>9.0f}{b['megapixels_per_s']:>9.1f}{sizes}")
EOF

"$bench" --write-gifs="$work"

now() { date +%s.%N; }
echo
echo "== LZW: our file against gifsicle re-encoding it (gifsicle time = decode + encode, best of 3)"
printf '%-12s%12s%12s%8s%10s%14s%8s\n' picture ours gifsicle ratio "gs MP/s" "gifsicle -O3" ratio
for picture in posterized dithered; do
  ours=$work/$picture-lzw.gif
  best=""
  for _ in 1 2 3; do
    start=$(now)
    gifsicle "$ours" -o "$work/$picture-gs.gif"
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  gifsicle -O3 "$ours" -o "$work/$picture-gs3.gif"
  # gifsicle's files must hold the same pixels as ours.
  for other in "$work/$picture-gs.gif" "$work/$picture-gs3.gif"; do
    diff=$(compare -metric AE "$ours" "$other" null: 2>&1 || true)
    if [[ "$diff" != "0" ]]; then
      echo "pixels differ ($diff) between $ours and $other" >&2
      exit 1
    fi
  done
  size_ours=$(stat -c %s "$ours")
  size_gs=$(stat -c %s "$work/$picture-gs.gif")
  size_gs3=$(stat -c %s "$work/$picture-gs3.gif")
  awk -v p="$picture" -v a="$size_ours" -v b="$size_gs" -v c="$size_gs3" -v t="$best" \
    'BEGIN { printf "%-12s%12d%12d%8.3f%10.1f%14d%8.3f\n", p, a, b, a / b, 24 / t, c, a / c }'
done
echo "(ratio = our bytes / gifsicle bytes; below 1 means our file is smaller)"
