#!/usr/bin/env bash
# Every tracked script of the project (a tracked file with the run bit, or one that starts with
# "#!", which must then have the run bit) answers -h and --help with its usage on standard output
# and status 0, and refuses an unknown argument with status 2 and a reason on standard error,
# before it installs, builds or writes anything: fake installers, build tools and image tools on
# PATH fail the test when they are reached, each run starts in an empty folder (its HOME and TMPDIR
# too) that must stay empty, and the source tree's git status must not change. Scripts that take
# arguments get further cases of their own below.
#
# Usage: tests/scripts/arguments_test.sh [source tree], by default the tree this script is in.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/script-args.sh"
folder_argument top "$here/../.." "$@"
top=$(cd "$top" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fakes=$scratch/fakes
mkdir "$fakes"
for tool in apt-get apt dpkg sudo cmake ctest ninja make cc c++ gcc g++ clang clang++ convert magick gm \
  opj_compress opj_decompress pngquant gifsicle vips pnmtopng Xvfb xvfb-run import; do
  printf '#!/bin/sh\necho "reached %s" >&2\nexit 99\n' "$tool" >"$fakes/$tool"
  chmod +x "$fakes/$tool"
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The tracked files with their git mode (100755 for the run bit); outside git, the files of the
# tree with the run bit as the file system has it.
tracked_files() {
  if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$top" ls-files -s -z | while IFS= read -r -d '' entry; do
      printf '%s %s\0' "${entry%% *}" "${entry#*$'\t'}"
    done
  else
    (cd "$top" && find . \( -name 'build*' -o -name .git \) -prune -o -type f -print0) |
      while IFS= read -r -d '' path; do
        path=${path#./}
        if [[ -x $top/$path ]]; then printf '100755 %s\0' "$path"; else printf '100644 %s\0' "$path"; fi
      done
  fi
}

scripts=()
while IFS= read -r -d '' entry; do
  mode=${entry%% *} path=${entry#* }
  [[ -f $top/$path ]] || continue
  starts_as_script=0
  [[ $(head -c 2 -- "$top/$path" | tr -d '\0') == '#!' ]] && starts_as_script=1
  if [[ $mode == 100755 ]]; then
    scripts+=("$path")
  elif ((starts_as_script)); then
    fail "$path starts with #! but has no run bit"
  fi
done < <(tracked_files)
((${#scripts[@]} > 0)) || fail "no tracked scripts found under $top"

tree_state() { git -C "$top" status --porcelain 2>/dev/null; }
tree_before=$(tree_state)

# expect STATUS SCRIPT ARGUMENTS...: runs the script by its own #! line in an empty folder.
last_output=
expect() {
  local want=$1 script=$2
  shift 2
  local run=$scratch/run
  rm -rf "$run"
  mkdir -p "$run/cwd" "$run/home" "$run/tmp"
  (cd "$run/cwd" && PATH="$fakes:$PATH" HOME="$run/home" TMPDIR="$run/tmp" \
    timeout 120 "$top/$script" "$@" >"$run/out" 2>"$run/err" </dev/null)
  local status=$?
  last_output=$(cat "$run/out")
  local what="$script $*"
  if [[ $status != "$want" ]]; then
    fail "$what gave status $status (wanted $want):"
    cat "$run/out" "$run/err" | sed 's/^/    /'
  elif grep -q '^reached ' "$run/err"; then
    fail "$what reached $(grep '^reached ' "$run/err" | head -1 | cut -d' ' -f2)"
  elif [[ -n $(find "$run/cwd" "$run/home" "$run/tmp" -mindepth 1 -print -quit) ]]; then
    fail "$what wrote $(find "$run/cwd" "$run/home" "$run/tmp" -mindepth 1 | head -3 | tr '\n' ' ')"
  elif [[ $want == 0 && ! -s $run/out ]]; then
    fail "$what printed no usage on standard output"
  elif [[ $want == 2 && ! -s $run/err ]]; then
    fail "$what gave no reason on standard error"
  fi
}

for script in "${scripts[@]}"; do
  expect 0 "$script" --help
  expect 0 "$script" -h
  expect 2 "$script" --no-such-option
done

# Scripts whose arguments are a count of runs or rounds.
for script in bench/folder-jobs.sh bench/png-j2k-compare.sh bench/quantize-compare.sh \
  bench/wizard-compare.sh bench/qvmain-start.sh; do
  expect 2 "$script" help
  expect 2 "$script" 0
  expect 2 "$script" 3 4
done
# Scripts that take no arguments.
for script in bench/gif-compare.sh bench/optimizer-compare.sh scripts/run-samples.sh scripts/test.sh \
  samples/make-samples.sh .ci/run tests/data/tiff/make-fixtures.sh tests/data/j2k/make-fixtures.sh; do
  expect 2 "$script" again
done
expect 2 scripts/install-deps.sh --test again
expect 2 bench/compare --runs 0
expect 2 bench/compare --only
# The wrapper's usage shows what a user gives it; it supplies --console and --work itself.
expect 0 bench/compare --help
grep -q -- '--runs' <<<"$last_output" || fail "bench/compare --help does not show --runs"
! grep -q -- '--console\|--work' <<<"$last_output" || fail "bench/compare --help shows the options it supplies itself"
expect 2 fuzz/run-fuzzers.sh ten
expect 2 fuzz/run-fuzzers.sh 10 0
expect 2 fuzz/run-fuzzers.sh 10 1 1
# Scripts that take a folder.
for script in scripts/check-format.sh scripts/check-wx-wall.sh samples/convert-samples.sh \
  tests/scripts/arguments_test.sh; do
  expect 2 "$script" /no/such/folder
  expect 2 "$script" "$top" "$top"
done
expect 2 samples/convert-samples.sh
expect 2 tests/data/tiff_j2k_sources.py
expect 2 tests/a11y/own-display.sh
expect 2 tests/a11y/own-display.sh 640x480x24

[[ $(tree_state) == "$tree_before" ]] || fail "the source tree changed while the scripts ran:
$(diff <(echo "$tree_before") <(tree_state))"
echo "${#scripts[@]} scripts, $failures failed"
((failures == 0))
