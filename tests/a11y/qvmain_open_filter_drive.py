"""QvMain's "Öffnen..." dialog lists the pictures of a folder under its image filter whatever the
case of their names: "X.BMP" and "A.JPG" beside "photo.bmp" and "a.jpg". Usage:
qvmain_open_filter_drive.py QvMain ARTIFACTS."""
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvdrive  # noqa: E402

TITLE = "Velbrook Quorvane 2004"
NAMES = ("photo.bmp", "X.BMP", "a.jpg", "A.JPG", "bild.Png")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def drive():
    program, artifacts = sys.argv[1], os.path.abspath(sys.argv[2])
    home = tempfile.mkdtemp(prefix="qvmain-filter-")
    try:
        pictures = os.path.join(home, "Bilder")
        os.makedirs(pictures)
        for name in NAMES + ("notiz.txt",):
            # The dialog lists by name; what the files hold does not matter here.
            with open(os.path.join(pictures, name), "wb") as f:
                f.write(b"-")
        config = os.path.join(home, "config")
        conf_dir = os.path.join(config, "Velbrook", "Quorvane 3")
        os.makedirs(conf_dir)
        with open(os.path.join(conf_dir, "QvMain.conf"), "w") as f:
            f.write("[Options]\nDefaultImageFolder=%s\n" % pictures)
        runtime = os.path.join(home, "run")
        os.makedirs(runtime, mode=0o700)
        env = {"HOME": home, "XDG_CONFIG_HOME": config, "XDG_RUNTIME_DIR": runtime}
        with qvdrive.Session([program], artifacts, name="QvMain-filter", env=env) as s:
            s.find("frame", TITLE)
            s.press(s.find("menu", "Datei"))
            s.press(s.find("menu item", "Öffnen..."))
            dialog = s.find("file chooser")
            s.find("table cell", "photo.bmp", root=dialog)
            for name in NAMES:
                expect(s.find("table cell", name, root=dialog, timeout=3), "the image filter hides %r" % name)
            cells = [s.text(c) for c in s.find_all("table cell", root=dialog)]
            expect("notiz.txt" not in cells, "the image filter lists notiz.txt")
            s.screenshot("qvmain-open-filter.png")
            s.press(s.find("push button", re.compile("^(_?Cancel|_?Abbrechen)$"), root=dialog))
            qvdrive.wait_until(lambda: s.gone(dialog), "the file dialog closes")
            s.press(s.find("menu", "Datei"))
            s.press(s.find("menu item", "Beenden"))
            status = s.wait_for_exit()
            expect(status in (0, None), "QvMain ended with %s" % status)
    finally:
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
