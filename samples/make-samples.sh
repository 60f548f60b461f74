#!/usr/bin/env bash
# Regenerates the bundled sample images with ImageMagick (fixed seeds, so the files are
# reproducible). The results are committed; the programs never need this script.
set -euo pipefail
source "$(dirname "$0")/../scripts/script-args.sh"
no_arguments "$@"
out="$(cd "$(dirname "$0")" && pwd)/images"
mkdir -p "$out"
cd "$out"
convert -seed 7 -size 480x320 plasma:steelblue-orange -blur 0x1 -depth 8 landscape.png
convert landscape.png -quality 92 landscape.jpg
convert -size 400x300 radial-gradient:gold-navy \
  -fill crimson -draw "circle 120,150 120,80" -fill seagreen -draw "rectangle 220,60 360,240" -alpha off -depth 8 shapes.png
convert shapes.png -type TrueColor BMP3:shapes.bmp
convert -seed 3 -size 256x192 plasma:fractal -colors 64 +dither palette.gif
convert -size 300x200 gradient:white-black -colorspace Gray gray-ramp.pgm
convert -seed 11 -size 320x240 plasma:red-blue -depth 8 -compress lzw screen.tif
