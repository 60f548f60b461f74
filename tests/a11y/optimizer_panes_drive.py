"""Drives the optimizer's two panes as a user does: a photograph is opened, each target is chosen
and applied, and the sizes the user reads are checked against what the console writes for the same
settings. A file that is no image is told in a box, and the panes stay usable."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvdrive  # noqa: E402

SIZE_TEXT = re.compile(r"^\d{1,3}(,\d{3})* Bytes$")
# The pane starts at "JPEG"; each choice below is a change, which makes "Anwenden" usable.
TARGETS = ["GIF", "PNG-8", "PNG-24", "JPEG2000", "JPEG"]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def byte_count(text):
    expect(SIZE_TEXT.match(text), "%r is no size text" % text)
    return int(text.split()[0].replace(",", ""))


def console_size(console, source, folder, target):
    # The console with the pane's default quality of 60 writes what Apply measured in memory.
    out = os.path.join(folder, "console." + target)
    subprocess.run([console, "/i:" + source, "/o:" + out, "/q:60"], check=True,
                   stdout=subprocess.DEVNULL, timeout=300)
    return os.path.getsize(out)


def listing(folder):
    return sorted((name, os.path.getsize(os.path.join(folder, name))) for name in os.listdir(folder))


def drive_photo(program, console, photo, artifacts):
    work = tempfile.mkdtemp(prefix="qv-panes-")
    try:
        source = os.path.join(work, os.path.basename(photo))
        shutil.copyfile(photo, source)
        before = listing(work)
        sizes = {}
        with qvdrive.Session([program, source], artifacts, name="optimizer_panes") as s:
            s.find("frame", re.compile(r"\[%s\]$" % re.escape(os.path.basename(source))))
            data = byte_count(s.text(s.find("label", "Image Daten")))
            expect(data > 0, "the data size is 0")
            encoded = s.find("label", "Optimierte Datei")
            ratio = s.find("label", "Verhältnis")
            fmt = s.find("combo box", "Format")
            apply_button = s.find("push button", "Anwenden")
            for target in TARGETS:
                s.choose(fmt, target)
                s.press(apply_button)
                # The size shown is the new one once Apply is done with it ("Anwenden" is then
                # disabled again); the previous target's size may be the same by chance.
                qvdrive.wait_until(lambda: not s.has_state(apply_button, qvdrive.pyatspi.STATE_SENSITIVE)
                                   or None, "Anwenden done")
                sizes[target] = byte_count(s.text(encoded))
                expect(sizes[target] > 0, "%s encoded to 0 bytes" % target)
                shown_ratio = s.text(ratio)
                expect(shown_ratio == "n/a" or shown_ratio == "%d:1" % (data // sizes[target]),
                       "%s: ratio %r for %d of %d bytes" % (target, shown_ratio, sizes[target], data))
                s.wait_for_state(s.find("page tab", "Optimiert"), qvdrive.pyatspi.STATE_SELECTED)
            s.find("frame", re.compile(r" \*\]$"))
            s.choose(s.find("page tab", "Original"), None)
            s.screenshot("optimizer_panes.png")
        expect(len(set(sizes.values())) == len(sizes), "two targets gave one size: %r" % sizes)
        expect(sizes["PNG-8"] < sizes["PNG-24"], "PNG-8 is not smaller than PNG-24: %r" % sizes)
        for target, extension in (("JPEG", "jpg"), ("JPEG2000", "j2k")):
            written = console_size(console, source, work, extension)
            expect(sizes[target] == written, "%s: the pane shows %d bytes, the console writes %d"
                   % (target, sizes[target], written))
        for name in ("console.jpg", "console.j2k"):
            os.remove(os.path.join(work, name))
        expect(listing(work) == before, "the panes wrote into the image's folder: %r" % listing(work))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def drive_bad(program, artifacts):
    # A file that is no image: the user is told, and the panes go on working.
    work = tempfile.mkdtemp(prefix="qv-panes-")
    try:
        bad = os.path.join(work, "kein-bild.png")
        with open(bad, "w") as f:
            f.write("Dies ist kein Bild.\n")
        with qvdrive.Session([program, bad], artifacts, name="optimizer_panes_bad") as s:
            box = s.find("alert")
            expect(s.find_all("label", re.compile(r"\S"), root=box), "the box says nothing")
            s.screenshot("optimizer_panes_bad.png")
            s.press(s.find("push button", "OK", root=box))
            s.choose(s.find("combo box", "Format"), "GIF")
            s.press(s.find("push button", "Anwenden"))
            s.wait_for_text(s.find("label", "Optimierte Datei"), "0 Bytes")
        expect(open(bad).read() == "Dies ist kein Bild.\n", "the file was changed")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def drive():
    # One session a process: the accessibility library binds to its bus once.
    if sys.argv[1] == "photo":
        drive_photo(*sys.argv[2:6])
    else:
        drive_bad(*sys.argv[2:4])


qvdrive.run(drive)
