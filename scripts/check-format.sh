#!/bin/sh
# Fails when a tracked C++ source differs from .clang-format; names each such file.
# Usage: check-format.sh [source tree], by default the tree this script is in.
set -eu
case "${1:-}" in
-h | --help) awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$0"; exit 0 ;;
esac
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
[ -d "$top" ] || { echo "$(basename "$0"): not a folder: $top" >&2; exit 2; }
cd "$top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# The files go to clang-format in batches; it prints what would change and fails on the first drift.
printf '%s\n' $files | xargs clang-format --dry-run -Werror
