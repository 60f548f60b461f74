#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for the given number of seconds (default 600),
# starting from the committed corpus. New inputs that raise coverage are kept in a scratch corpus;
# crashes are written to fuzz/artifacts/.
#
# Usage: fuzz/run-fuzzers.sh [SECONDS] [JOBS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/script-args.sh"
answer_help "$@"
(($# <= 2)) || refuse_argument "$3" "two arguments at most"
seconds="${1:-600}"
jobs="${2:-1}"
for n in "$seconds" "$jobs"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "run-fuzzers.sh: SECONDS and JOBS are whole numbers of at least 1: '$n' (see --help)" >&2; exit 2; }
done
build="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
mkdir -p "$top/fuzz/artifacts" "$build/corpus"
for fuzzer in decode_fuzzer cmdline_fuzzer pipeline_fuzzer palette_fuzzer; do
  [[ -x "$build/fuzz/$fuzzer" ]] || continue
  seeds="$top/fuzz/corpus/${fuzzer%_fuzzer}"
  scratch="$build/corpus/${fuzzer%_fuzzer}"
  mkdir -p "$scratch" "$seeds"
  echo "== $fuzzer for ${seconds}s"
  "$build/fuzz/$fuzzer" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" -rss_limit_mb=2048 \
    -max_len=262144 -timeout=10 -artifact_prefix="$top/fuzz/artifacts/" -print_final_stats=1 \
    "$scratch" "$seeds" 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Done)' || true
done
