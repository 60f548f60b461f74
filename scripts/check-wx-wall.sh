#!/bin/sh
# Fails when a wx header is included below the windows: in the core, the kit, platform/system or a
# model part (platform/ui's or a program's). Those build and test without a display; only the rest
# of platform/ui and the programs' ui parts may see wx. Usage: check-wx-wall.sh [source tree], by default the tree this script is in.
#
# The wall itself is the build: those libraries get no wx include path, so any wx include there
# fails to compile. This script is a quick first look without a build; it reads plain include
# lines only and misses one with a comment inside it or one behind a macro.
set -eu
. "$(dirname "$0")/script-args.sh"
folder_argument top "$(cd "$(dirname "$0")/.." && pwd)" "$@"
status=0
for folder in core platform/imaging platform/system platform/ui/model optimizer/model wizard/model; do
    if [ ! -d "$top/$folder" ]; then
        echo "check-wx-wall: $top/$folder is missing" >&2
        status=1
        continue
    fi
    if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]wx/' "$top/$folder"; then
        status=1
    fi
done
[ "$status" -eq 0 ] || echo "check-wx-wall: wx belongs in platform/ui and the programs' ui parts only" >&2
exit "$status"
