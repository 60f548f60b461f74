#!/usr/bin/env bash
# The wizard's encoding run against QvConsole on the same files: 200 photographs of 640 x 480 to
# PNG-8 (the console by wildcard), and one photograph of 24 megapixels to PNG-8 and to JPEG 2000. Both
# from a release build; each figure is the best of `runs` runs. The wizard's figure comes with the
# longest gap between two reports its window thread handled (the log and bar must move at least
# every 100 ms while work goes on: a gap is the time of one file's encoding).
#
# Usage: bench/wizard-compare.sh [runs]     (QV_BENCH_DIR: working folder, default /tmp/qv-wizard-bench;
#                                            BUILD_DIR: release build, default build/bench-release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/script-args.sh"
count_argument runs 3 "$@"
work=${QV_BENCH_DIR:-/tmp/qv-wizard-bench}
mkdir -p "$work/small" "$work/large" "$work/out"

build=${BUILD_DIR:-$top/build/bench-release}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target wizard_run_bench QvConsole >/dev/null
bench="$build/bench/wizard_run_bench"
console="$build/bin/QvConsole"
photo="$top/samples/images/landscape.jpg"

[[ -f "$work/small/photo199.jpg" ]] ||
  "$bench" --make-photos="$work/small" --from="$photo" --count=200 --width=640 --height=480
[[ -f "$work/large/photo000.jpg" ]] ||
  "$bench" --make-photos="$work/large" --from="$photo" --count=1 --width=6000 --height=4000

now() { date +%s.%N; }
best() { # best wall time of "$@" over $runs runs
  local b="" t0 t
  for ((i = 0; i < runs; i++)); do
    t0=$(now)
    "$@" >/dev/null
    t=$(echo "$(now) - $t0" | bc -l)
    if [[ -z "$b" ]] || (($(echo "$t < $b" | bc -l))); then b=$t; fi
  done
  printf '%.3f' "$b"
}
wizard_best() { # prints "seconds longest_gap_ms"
  local b="" g="" line s
  for ((i = 0; i < runs; i++)); do
    line=$("$bench" "$@")
    s=$(awk '{print $6}' <<<"$line")
    if [[ -z "$b" ]] || (($(echo "$s < $b" | bc -l))); then b=$s; g=$(awk '{print $8}' <<<"$line"); fi
  done
  echo "$b $g"
}

report() { # name target console-args... -- wizard files
  local name=$1 target=$2 word=$3 pattern=$4
  shift 4
  local c w
  c=$(best "$console" "/i:$pattern" "/o:$word")
  read -r w gap <<<"$(wizard_best --target="$target" --out="$work/out" "$@")"
  printf '%-26s console %7.3f s  wizard %7.3f s  ratio %.2f  longest gap %s ms\n' "$name" "$c" "$w" \
    "$(echo "$w / $c" | bc -l)" "$gap"
}
report "200 x 640x480 -> PNG-8" png8 png "$work/small/*.jpg" "$work"/small/*.jpg
report "24 MP -> PNG-8" png8 png "$work/large/*.jpg" "$work"/large/*.jpg
report "24 MP -> JPEG 2000" j2k j2k "$work/large/*.jpg" "$work"/large/*.jpg
