#!/usr/bin/env bash
# Every shell script of the project answers --help with its usage and exit status 0, and refuses a
# bad argument with status 2 and a reason before it installs or builds anything (a fake apt-get,
# cmake and sudo on PATH fail the test if they are reached).
set -uo pipefail
top=$1
fakes=$(mktemp -d)
trap 'rm -rf "$fakes"' EXIT
for tool in apt-get cmake sudo ninja convert clang; do
  printf '#!/bin/sh\necho "reached %s" >&2\nexit 99\n' "$tool" >"$fakes/$tool"
  chmod +x "$fakes/$tool"
done
failures=0
expect() { # expected status, script, arguments...
  local want=$1 script=$2
  shift 2
  local out status
  out=$(PATH="$fakes:$PATH" bash "$top/$script" "$@" 2>&1 </dev/null)
  status=$?
  if [[ $status != "$want" ]] || grep -q '^reached ' <<<"$out"; then
    echo "FAIL: $script $* gave status $status (wanted $want):"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  elif [[ $want == 0 && -z $out ]]; then
    echo "FAIL: $script $* printed no usage"
    failures=$((failures + 1))
  fi
}
for script in bench/folder-jobs.sh bench/png-j2k-compare.sh bench/quantize-compare.sh \
  bench/wizard-compare.sh bench/qvmain-start.sh; do
  expect 0 "$script" --help
  expect 2 "$script" help
  expect 2 "$script" 0
  expect 2 "$script" 3 4
done
for script in bench/gif-compare.sh bench/optimizer-compare.sh scripts/run-samples.sh scripts/test.sh; do
  expect 0 "$script" -h
  expect 2 "$script" --runs
done
for script in scripts/check-format.sh scripts/check-wx-wall.sh samples/convert-samples.sh; do
  expect 0 "$script" --help
done
expect 0 bench/compare --help
expect 2 bench/compare --runs 0
expect 2 bench/compare --bogus
expect 0 tests/a11y/own-display.sh --help
expect 0 fuzz/run-fuzzers.sh --help
expect 2 fuzz/run-fuzzers.sh ten
expect 2 fuzz/run-fuzzers.sh 10 0
expect 0 samples/make-samples.sh --help
expect 2 samples/make-samples.sh again
expect 2 scripts/check-format.sh /no/such/folder
expect 2 scripts/check-wx-wall.sh /no/such/folder
echo "$failures failed"
((failures == 0))
