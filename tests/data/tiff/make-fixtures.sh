#!/bin/sh
# Rebuilds the TIFF fixtures of the kit tests with ImageMagick (an independent TIFF writer).
# The pictures come from ../tiff_j2k_sources.py; the tests rebuild them from the same formulas.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../scripts/script-args.sh"
no_arguments "$@"
src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
python3 "$here/../tiff_j2k_sources.py" "$src"
cd "$here"
im() { convert "$@"; }
im "$src/rgb.ppm" -compress None rgb_none.tif
im "$src/rgb.ppm" -units PixelsPerInch -density 150 -compress LZW rgb_lzw.tif
im "$src/rgb.ppm" -compress Zip rgb_zip.tif
im "$src/rgb.ppm" -compress RLE rgb_packbits.tif
im "$src/rgb.ppm" -compress JPEG -quality 95 rgb_jpeg.tif
im "$src/rgb.ppm" -compress LZW -define tiff:tile-geometry=16x16 rgb_tiled.tif
im "$src/rgb.ppm" -compress LZW -interlace Plane rgb_planar.tif
im "$src/rgb.ppm" -compress None -orient bottom-left rgb_botleft.tif
im "$src/rgb.ppm" -depth 16 -compress Zip rgb16_zip.tif
im "$src/rgba.pam" -compress LZW rgba_lzw.tif
im "$src/grey.pgm" -compress LZW grey_lzw.tif
im "$src/grey.pgm" -define quantum:polarity=min-is-white -compress None grey_miniswhite.tif
im "$src/grey16.pgm" -compress Zip grey16_zip.tif
im "$src/grey.pgm" -depth 4 -compress None grey4_none.tif
im "$src/pal2.ppm" -type Palette -compress LZW pal1_lzw.tif
im "$src/pal16.ppm" -type Palette -compress RLE pal4_packbits.tif
im "$src/pal256.ppm" -type Palette -compress LZW pal8_lzw.tif
im "$src/bilevel.pgm" -type Bilevel -compress Fax bilevel_g3.tif
im "$src/bilevel.pgm" -type Bilevel -compress Group4 bilevel_g4.tif
im "$src/bilevel.pgm" -type Bilevel -depth 1 -compress None bilevel_none.tif
# libtiff's own copier writes JPEG as subsampled YCbCr, which ImageMagick does not.
tiffcp -c jpeg:90 -r 16 rgb_none.tif rgb_jpeg_ycbcr.tif
