#!/usr/bin/env bash
# Folder jobs side by side, alternating, with the load average beside each round:
#  - 200 photographs of 640 x 480 (24-bit PNG) to PNG-8 by QvConsole's wildcard against pngquant;
#  - the wizard's run of 200 such photographs (JPEG) to PNG-8 against QvConsole on the same files;
#  - the peak memory of QvConsole converting a folder of four 24 MP photographs to PNG-8 and to
#    JPEG, in 24-bit frames of one photograph.
# Medians of `runs` rounds. Run by hand (never by CI).
#
# Usage: bench/folder-jobs.sh [runs]   (QV_BENCH_DIR: working folder, default /tmp/qv-folder-bench;
#                                       BUILD_DIR: release build, default build/bench-release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/script-args.sh"
count_argument runs 5 "$@"
work=${QV_BENCH_DIR:-/tmp/qv-folder-bench}
build=${BUILD_DIR:-$top/build/bench-release}
mkdir -p "$work/jpg" "$work/png" "$work/large" "$work/out"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target wizard_run_bench QvConsole >/dev/null
bench=$(find "$build" -name wizard_run_bench -type f | head -1)
console=$(find "$build" -name QvConsole -type f | head -1)
photo="$top/samples/images/landscape.jpg"

[[ -f "$work/jpg/photo199.jpg" ]] ||
  "$bench" --make-photos="$work/jpg" --from="$photo" --count=200 --width=640 --height=480
if [[ ! -f "$work/png/photo199.PNG" ]]; then
  "$console" "/i:$work/jpg/*.jpg" /o:png /bits:24 >/dev/null
  for f in "$work"/jpg/*.png; do mv "$f" "$work/png/$(basename "${f%.png}").PNG"; done
fi
[[ -f "$work/large/photo003.jpg" ]] ||
  "$bench" --make-photos="$work/large" --from="$photo" --count=4 --width=6000 --height=4000

seconds() { # wall seconds of "$@"
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
peak_frames() { # peak resident size of "$@" in 24-bit frames of 6000 x 4000
  local report
  report=$(mktemp)
  /usr/bin/time -f %M -o "$report" "$@" >/dev/null 2>&1
  echo "$(cat "$report") * 1024 / (6000 * 4000 * 3)" | bc -l
  rm -f "$report"
}
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

console_png=() pngquant_png=() console_jpg=() wizard_jpg=() ratio_pq=() ratio_wiz=()
for ((i = 0; i < runs; i++)); do
  rm -f "$work"/png/*.png "$work"/png/*.pq.png
  c=$(seconds "$console" "/i:$work/png/*.PNG" /o:png /bits:8 /dither:1)
  q=$(seconds sh -c "pngquant --force --ext .pq.png 256 '$work'/png/*.PNG")
  rm -f "$work"/out/*
  w=$("$bench" --target=png8 --out="$work/out" "$work"/jpg/*.jpg | awk '{print $6}')
  rm -f "$work"/jpg/*.png
  k=$(seconds "$console" "/i:$work/jpg/*.jpg" /o:png /bits:8 /dither:1)
  printf 'round %d  load %s  console %.2f s  pngquant %.2f s (%.3f)  wizard %.2f s  console %.2f s (%.2f)\n' \
    "$i" "$(cut -d' ' -f1 /proc/loadavg)" "$c" "$q" "$(echo "$c / $q" | bc -l)" "$w" "$k" "$(echo "$w / $k" | bc -l)"
  console_png+=("$c") pngquant_png+=("$q") wizard_jpg+=("$w") console_jpg+=("$k")
  ratio_pq+=("$(echo "$c / $q" | bc -l)") ratio_wiz+=("$(echo "$w / $k" | bc -l)")
done
printf 'median: 200 x 640x480 to PNG-8  console %.2f s  pngquant %.2f s  ratio %.3f   (goal <= 0.08)\n' \
  "$(printf '%s\n' "${console_png[@]}" | median)" "$(printf '%s\n' "${pngquant_png[@]}" | median)" \
  "$(printf '%s\n' "${ratio_pq[@]}" | median)"
printf 'median: wizard run of 200  wizard %.2f s  console %.2f s  ratio %.2f   (goal <= 1.1)\n' \
  "$(printf '%s\n' "${wizard_jpg[@]}" | median)" "$(printf '%s\n' "${console_jpg[@]}" | median)" \
  "$(printf '%s\n' "${ratio_wiz[@]}" | median)"
mkdir -p "$work/large-jpeg"
for f in "$work"/large/photo*.jpg; do cp -n "$f" "$work/large-jpeg/$(basename "${f%.jpg}").jpeg"; done
rm -f "$work"/large/*.png "$work"/large-jpeg/*.jpg
printf 'folder of four 24 MP photographs to PNG-8: peak %.2f frames  (load %s)\n' \
  "$(peak_frames "$console" "/i:$work/large/*.jpg" /o:png /bits:8 /dither:1)" "$(cut -d' ' -f1 /proc/loadavg)"
printf 'folder of four 24 MP photographs to JPEG:  peak %.2f frames  (load %s)\n' \
  "$(peak_frames "$console" "/i:$work/large-jpeg/*.jpeg" /o:jpg /q:60)" "$(cut -d' ' -f1 /proc/loadavg)"
