"""Small pictures the window drives hand to the programs, written byte by byte here, so that none
of the programs' own readers or writers makes a drive's input."""
import struct
import zlib


def gradient(x, y):
    """Red, green and blue each a ramp of their own: neighbouring pixels differ."""
    return ((x * 5) & 255, (y * 7) & 255, ((x + y) * 3) & 255)


def write_ppm(path, width, height, pixel=gradient):
    """A binary PPM (P6) whose pixel at column x, row y (from the top) is pixel(x, y)."""
    rows = bytes(v for y in range(height) for x in range(width) for v in pixel(x, y))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + rows)


def write_pgm(path, width, height):
    """A binary PGM (P5): a grey ramp from black at the left to white at the right."""
    rows = bytes((x * 255 // max(1, width - 1)) for y in range(height) for x in range(width))
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height) + rows)


def write_bmp(path, width, height, pixel=gradient):
    """A 24-bit BMP, stored bottom-up in blue-green-red order with its rows padded to 4 bytes."""
    stride = (width * 3 + 3) & ~3
    rows = bytearray()
    for y in reversed(range(height)):
        row = b"".join(bytes(reversed(pixel(x, y))) for x in range(width))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + bytes(rows))


def write_png(path, width, height, row):
    """An 8-bit RGB PNG whose row y (from the top) holds the 3 * width bytes row(y), unfiltered."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = b"".join(b"\0" + row(y) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(data, 1)) + chunk(b"IEND", b""))
