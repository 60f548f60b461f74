#!/usr/bin/env bash
# Builds the release programs and converts the bundled sample images.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/script-args.sh"
no_arguments "$@"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build/release"
exec "$top/samples/convert-samples.sh" "$top/build/release"
