#!/usr/bin/env bash
# Palette road against GraphicsMagick on the same pixels: our octree quantization to 256 colours
# plus the reduction to 8 bits (on every core, QV_THREADS=1 for one; with and without error diffusion) against
# `gm convert -colors 256` (with its default dithering, and with +dither), on two photographs
# from Debian's wallpapers (2 and 24 megapixels, the larger scaled up with gm) and a generated flat
# screen graphic at the same sizes. Each time is the best of a few runs (ours: `runs`, gm: at most
# two, its +dither road can take half a minute on the small photograph), so that a busy machine
# disturbs the figures less; gm's time includes reading the PPM, so its read-only time is shown
# too. Our peak memory (the process's, reading the picture included) is shown against the
# 24-bit frame.
#
# Usage: bench/quantize-compare.sh [runs]     (QV_BENCH_DIR: working folder, default /tmp/qv-quantize-bench)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/script-args.sh"
count_argument runs 3 "$@"
work=${QV_BENCH_DIR:-/tmp/qv-quantize-bench}
mkdir -p "$work"

missing=()
for p in graphicsmagick plasma-workspace-wallpapers; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="$top/build/bench-release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target quantize_bench >/dev/null
bench="$build/bench/quantize_bench"

walls=/usr/share/wallpapers
[[ -f "$work/photo-2mp.ppm" ]] || gm convert "$walls/Autumn/contents/images/1920x1080.jpg" "$work/photo-2mp.ppm"
[[ -f "$work/photo-24mp.ppm" ]] ||
  gm convert "$walls/Cascade/contents/images/3840x2160.png" -resize '6532x3675!' "$work/photo-24mp.ppm"
[[ -f "$work/screen-2mp.ppm" ]] || "$bench" --make-screen="$work/screen-2mp.ppm" --width=1920 --height=1080
[[ -f "$work/screen-24mp.ppm" ]] || "$bench" --make-screen="$work/screen-24mp.ppm" --width=6000 --height=4000

now() { date +%s.%N; }
# Best wall time in seconds of a command over $gm_runs runs.
gm_runs=$((runs < 2 ? runs : 2))
best_of() {
  local best="" t0 t1 t
  for ((i = 0; i < gm_runs; i++)); do
    t0=$(now)
    "$@" >/dev/null
    t1=$(now)
    t=$(echo "$t1 - $t0" | bc -l)
    if [[ -z "$best" ]] || (($(echo "$t < $best" | bc -l))); then best=$t; fi
  done
  printf '%.3f' "$best"
}
# Our best of $runs runs in one process: prints "total_seconds peak_mb frame_mb".
ours_best() {
  local total peak frame
  read -r _ _ total peak frame _ <<<"$("$bench" --photo="$1" --diffusion="$2" --repeat="$runs")"
  printf '%.3f %.1f %.1f' "$(echo "$total / 1000" | bc -l)" "$peak" "$frame"
}

printf '%-11s %-9s %8s %8s %8s %7s %9s %8s %10s\n' picture diffusion ours_s gm_s gm_1t_s ratio gm_read_s peak_mb peak/frame
for pic in photo-2mp photo-24mp screen-2mp screen-24mp; do
  file="$work/$pic.ppm"
  read_s=$(best_of gm convert "$file" null:)
  for diffusion in 1 0; do
    dither=(); [[ $diffusion == 0 ]] && dither=(+dither)
    read -r ours peak frame <<<"$(ours_best "$file" "$diffusion")"
    gm_s=$(best_of gm convert "$file" "${dither[@]}" -colors 256 null:)
    gm1_s=$(OMP_NUM_THREADS=1 gm_runs=1 best_of gm convert "$file" "${dither[@]}" -colors 256 null:)
    ratio=$(echo "$ours / $gm_s" | bc -l)
    printf '%-11s %-9s %8s %8s %8s %7.3f %9s %8s %10.2f\n' "$pic" "$([[ $diffusion == 1 ]] && echo yes || echo no)" \
      "$ours" "$gm_s" "$gm1_s" "$ratio" "$read_s" "$peak" "$(echo "$peak / $frame" | bc -l)"
  done
done
echo "ratio = ours / gm (gm with its default threads); goal for photo-24mp with diffusion: at most 0.15"
