#!/usr/bin/env bash
# Converts every bundled sample with the programs of the given build folder and shows the sizes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: convert-samples.sh BUILD_DIR}"
exec "$build/samples/qv_sample_sizes" "$here"/images/*
