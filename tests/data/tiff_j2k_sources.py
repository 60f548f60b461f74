#!/usr/bin/env python3
"""Writes the uncompressed source pictures that the TIFF and JPEG 2000 fixtures are made from.

The kit tests rebuild the same pictures from these formulas, so a decoded fixture can be
compared pixel by pixel. Usage: tiff_j2k_sources.py <output folder>
"""
import argparse
import os

W, H = 37, 23
YW, YH = 38, 24


def rgb(x, y):
    return (x * 7) & 255, (y * 11) & 255, ((x + y) * 5) & 255


def grey(x, y):
    return (x * 7 + y * 3) & 255


def alpha(x, y):
    return (x * 13 + y * 29) & 255


def palette_colour(i):
    return (i * 37 + 11) & 255, (255 - i * 13) & 255, (i * 91 + 5) & 255


def palette_index(x, y, n):
    return (x + 2 * y) % n


def bilevel(x, y):
    return 1 if (x // 3 + y // 2) % 2 else 0


def ycc(x, y):
    """Luma at full size, the two chroma planes at half size (for 4:2:0 code streams)."""
    return (x * 5 + y * 3 + 20) & 255, 128 + ((x * 9) % 60) - 30, 128 + ((y * 11) % 60) - 30


def lab(x, y):
    """JPEG 2000 CIELab samples: L* falling from white, a* and b* about their offset of 128."""
    return 255 - (x * 5 + y * 3), 128 + ((x * 9) % 80) - 40, 128 + ((y * 13) % 90) - 45


def cmyk(x, y):
    return (x * 7) & 255, (y * 11) & 255, ((x + y) * 5) & 255, (x * 3 + y * 5) % 128


def blocks(x, y):
    """Flat squares of 64 x 64 over a megapixel, for a code stream of many small tiles."""
    return ((x // 64) * 16 + y // 64) & 255


def plane(f, c, dx, dy, w, h):
    """Component c of the picture f at every dx-th column and dy-th row (a subsampled plane)."""
    return bytes(f(dx * i, dy * j)[c] for j in range(h // dy) for i in range(w // dx))


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def main(out):
    os.makedirs(out, exist_ok=True)
    px = lambda f: bytes(v for y in range(H) for x in range(W) for v in f(x, y))
    write(os.path.join(out, 'rgb.ppm'), b'P6\n%d %d\n255\n' % (W, H) + px(rgb))
    write(os.path.join(out, 'grey.pgm'), b'P5\n%d %d\n255\n' % (W, H) + px(lambda x, y: (grey(x, y),)))
    write(os.path.join(out, 'grey16.pgm'), b'P5\n%d %d\n65535\n' % (W, H) +
          px(lambda x, y: (grey(x, y), grey(x, y))))  # v * 257, big-endian
    write(os.path.join(out, 'rgba.pam'),
          b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' % (W, H) +
          px(lambda x, y: rgb(x, y) + (alpha(x, y),)))
    for n in (2, 16, 256):
        write(os.path.join(out, 'pal%d.ppm' % n), b'P6\n%d %d\n255\n' % (W, H) +
              px(lambda x, y: palette_colour(palette_index(x, y, n))))
    write(os.path.join(out, 'bilevel.pgm'), b'P5\n%d %d\n255\n' % (W, H) +
          px(lambda x, y: (255 * bilevel(x, y),)))
    # Planar 8-bit raw, one plane per component.
    write(os.path.join(out, 'rgba.raw'),
          bytes(((rgb(x, y) + (alpha(x, y),))[c]) for c in range(4) for y in range(H) for x in range(W)))
    # Planar 8-bit raw: Y (YW x YH), then Cb and Cr at half size. Even sides, because
    # opj_compress reads odd-sized subsampled planes with a row length one short.
    cw, ch = YW // 2, YH // 2
    planes = bytes(ycc(x, y)[0] for y in range(YH) for x in range(YW))
    planes += bytes(ycc(2 * x, 2 * y)[1] for y in range(ch) for x in range(cw))
    planes += bytes(ycc(2 * x, 2 * y)[2] for y in range(ch) for x in range(cw))
    write(os.path.join(out, 'ycc420.raw'), planes)
    # Planar 8-bit raw RGB with every component subsampled alike, and with the three sampled
    # at full size, half the columns and half the rows.
    write(os.path.join(out, 'rgb_sub2x2.raw'), b''.join(plane(rgb, c, 2, 2, YW, YH) for c in range(3)))
    write(os.path.join(out, 'rgb_mixed.raw'),
          plane(rgb, 0, 1, 1, YW, YH) + plane(rgb, 1, 2, 1, YW, YH) + plane(rgb, 2, 1, 2, YW, YH))
    # Planar raw at full size: Y, Cb, Cr; L*, a*, b* in 8 and 16 bits (big-endian); C, M, Y, K.
    write(os.path.join(out, 'ycc444.raw'), b''.join(plane(ycc, c, 1, 1, W, H) for c in range(3)))
    write(os.path.join(out, 'lab8.raw'), b''.join(plane(lab, c, 1, 1, W, H) for c in range(3)))
    write(os.path.join(out, 'lab16.raw'),
          bytes(v for c in range(3) for v in plane(lab, c, 1, 1, W, H) for _ in range(2)))
    write(os.path.join(out, 'blocks.pgm'),
          b'P5\n1024 1024\n255\n' + bytes(blocks(x, y) for y in range(1024) for x in range(1024)))
    write(os.path.join(out, 'cmyk.raw'), b''.join(plane(cmyk, c, 1, 1, W, H) for c in range(4)))


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('folder', help='where the pictures go (made when missing)')
    main(parser.parse_args().folder)
