#!/bin/sh
# Rebuilds the JPEG 2000 fixtures of the kit tests with OpenJPEG's opj_compress (and ImageMagick
# for the one PNG input). The pictures come from ../tiff_j2k_sources.py. 37 x 23 pixels allow at
# most 5 resolutions, so every call asks for 4.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../scripts/script-args.sh"
no_arguments "$@"
src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
python3 "$here/../tiff_j2k_sources.py" "$src"
convert "$src/rgba.pam" "$src/rgba.png"
cd "$here"
opj() { opj_compress -n 4 "$@" >/dev/null; }
opj -i "$src/grey.pgm" -o grey.j2k
opj -i "$src/rgb.ppm" -o rgb.j2k
opj -i "$src/rgb.ppm" -o rgb.jp2
opj -i "$src/rgb.ppm" -o rgb_tiled.j2k -t 16,16 -p RPCL
opj -i "$src/rgb.ppm" -o rgb_lossy.jp2 -r 8 -I
# opj_compress alters the colours of translucent PNG pixels; the test checks only the opacity.
opj -i "$src/rgba.png" -o rgba.jp2
opj -i "$src/rgba.raw" -o rgba.j2k -F 37,23,4,8,u
opj -i "$src/grey16.pgm" -o grey16.j2k
opj -i "$src/ycc420.raw" -o ycc420.j2k -F 38,24,3,8,u@1x1:2x2:2x2 -mct 0
opj -i "$src/rgb_sub2x2.raw" -o rgb_sub2x2.j2k -F 38,24,3,8,u@2x2:2x2:2x2 -mct 0
opj -i "$src/rgb_mixed.raw" -o rgb_mixed.j2k -F 38,24,3,8,u@1x1:2x1:1x2 -mct 0
# Code streams that the tests wrap in JP2 boxes naming their colour space.
opj -i "$src/ycc444.raw" -o ycc444.j2k -F 37,23,3,8,u -mct 0
opj -i "$src/lab8.raw" -o lab8.j2k -F 37,23,3,8,u -mct 0
opj -i "$src/lab16.raw" -o lab16.j2k -F 37,23,3,16,u -mct 0
opj -i "$src/cmyk.raw" -o cmyk.j2k -F 37,23,4,8,u -mct 0
# 64 tiles of 128 x 128, and the same picture in one tile.
opj -i "$src/blocks.pgm" -o tiles128.j2k -t 128,128 -r 2000
opj -i "$src/blocks.pgm" -o one_tile.j2k -r 2000
