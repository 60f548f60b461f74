#!/bin/sh
# Fails when a tracked C++ source differs from .clang-format; names each such file.
# Usage: check-format.sh [source tree], by default the tree this script is in.
set -eu
. "$(dirname "$0")/script-args.sh"
folder_argument top "$(cd "$(dirname "$0")/.." && pwd)" "$@"
cd "$top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# The files go to clang-format in batches; it prints what would change and fails on the first drift.
printf '%s\n' $files | xargs clang-format --dry-run -Werror
