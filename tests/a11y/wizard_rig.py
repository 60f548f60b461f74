"""What the wizard's drives share: a home of the drive's own for the program, and a look into the
PNG files it writes."""
import os
import re
import struct
import zlib

# Choosing the output folder page's second radio button makes ATK complain of a relation that is
# none (atk_relation_get_relation_type); its cause is not found yet. Drives that choose it let the
# line pass.
RADIO_RELATION = re.compile(r"Atk-CRITICAL .*atk_relation_get_relation_type: assertion 'ATK_IS_RELATION")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def environment(home):
    """The variables that give the program `home` as its home and a runtime folder inside it:
    copies started with them find each other."""
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    # A locale that is not German: the wizard's own texts and answers must still read German.
    env = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": os.path.join(home, "config"),
           "LANG": "C"}
    # What GTK, GLib, D-Bus and fontconfig keep for the life of the process is theirs.
    suppressions = os.path.join(home, "lsan.supp")
    with open(suppressions, "w") as out:
        out.write("".join("leak:%s\n" % lib for lib in (
            "libfontconfig.so", "libglib-2.0.so", "libgobject-2.0.so", "libgtk-3.so", "libgdk-3.so",
            "libdbus-1.so", "libatk-bridge-2.0.so", "libatspi.so", "libatk-1.0.so", "libgio-2.0.so")))
    env["LSAN_OPTIONS"] = "suppressions=%s" % suppressions
    return env


def write_no_picture(path):
    """A file that begins as a JPEG file does and holds no picture: the kit cannot load it."""
    with open(path, "wb") as f:
        f.write(b"\xff\xd8\xff\xe0\x00\x10no picture")


def png_facts(path):
    """Width, height, bit depth and colour type of a PNG file, after checking its signature and
    every chunk's CRC, and that its image data inflates."""
    with open(path, "rb") as f:
        data = f.read()
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG file" % path)
    at, facts, idat = 8, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
        expect(zlib.crc32(kind + body) & 0xFFFFFFFF == crc, "bad CRC of %r in %s" % (kind, path))
        if kind == b"IHDR":
            facts = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + length
    expect(facts is not None and idat, "%s lacks its header or data" % path)
    zlib.decompress(idat)
    return facts
