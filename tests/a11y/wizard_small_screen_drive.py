"""QvWizard on a screen of 1024 x 768 under a window manager, with the theme's own font: on every
page from the welcome to the results the dialog lies whole on the screen, no text is cut or comes
nearer the dialog's right edge than its texts keep from the left, each list reads its chosen item
and the arrows beside a number are buttons a reader finds by name; the empty image list draws every
column head whole; every cell of the results reads its value, the first its file's name."""
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import qvdrive  # noqa: E402
import screen_checks as checks  # noqa: E402
import drive_pictures  # noqa: E402

TITLE = "Velbrook Quorvane 2004 Batch Wizard"
SCREEN = (0, 0, 1024, 768)
PICTURE = "bild.ppm"
COLUMN_HEADS = ("Name", "Größe", "Typ", "Modifiziert", "Dimensionen", "Ordner")


def check_page(s, what, shot):
    path = s.screenshot(shot)
    lost = []

    def settled():
        lost[:] = checks.outside(s, s.app, SCREEN)
        return not lost

    try:
        qvdrive.wait_until(settled, what, timeout=15)
    except qvdrive.RigError:
        checks.expect_none(lost, "%s: off the screen" % what)
    checks.expect_none(checks.cut_texts(s, s.app), "%s: cut texts" % what)
    checks.expect_none(checks.crowded_edges(s, s.app, s.find("frame", TITLE)), "%s: crowded texts" % what)
    checks.expect_none(checks.unread_values(s, s.app), "%s: values a reader cannot read" % what)
    return path


def column_heads(s):
    """The image list's strip of column heads: the list's inner area at its top."""
    pane = s.find("scroll pane", "Bilder", showing=True)
    box = pane.queryComponent().getExtents(qvdrive.pyatspi.DESKTOP_COORDS)
    for node in s._walk(pane):
        inner = node.queryComponent().getExtents(qvdrive.pyatspi.DESKTOP_COORDS)
        if node.getRoleName() == "panel" and inner.y == box.y and 0 < inner.height < box.height // 4:
            return node
    raise AssertionError("the image list shows no column heads:\n%s" % s.describe(pane))


def next_page(s):
    s.press(s.find("push button", "Weiter >", showing=True))


def drive():
    program, artifacts = sys.argv[1], os.path.abspath(sys.argv[2])
    home = tempfile.mkdtemp(prefix="qvwizard-small-")
    here = os.getcwd()
    try:
        pictures = os.path.join(home, "Bilder")
        os.makedirs(pictures)
        drive_pictures.write_ppm(os.path.join(pictures, PICTURE), 40, 30, lambda x, y: ((x * 6) & 255, (y * 8) & 255, 120))
        # What GTK, GLib, D-Bus and fontconfig keep for the life of the process is theirs, not a
        # leak of the program's (a sanitizer build checks for leaks at the end).
        suppressions = os.path.join(home, "lsan.supp")
        with open(suppressions, "w") as out:
            out.write("".join("leak:%s\n" % lib for lib in (
                "libfontconfig.so", "libglib-2.0.so", "libgobject-2.0.so", "libgtk-3.so", "libgdk-3.so",
                "libdbus-1.so", "libatk-bridge-2.0.so", "libatspi.so", "libatk-1.0.so")))
        env = {"HOME": home, "LSAN_OPTIONS": "suppressions=%s" % suppressions}
        # The open dialog starts in the folder the program was started in.
        os.chdir(pictures)
        with qvdrive.Session([program], artifacts, name="QvWizard-1024x768", env=env, window_manager=True) as s:
            s.find("frame", TITLE)
            check_page(s, "the welcome page", "qvwizard-1024x768-welcome.png")
            next_page(s)

            add = s.find("push button", "Hinzufügen...", showing=True)
            shot = check_page(s, "the empty image list", "qvwizard-1024x768-empty-images.png")
            checks.expect_none(checks.drawn_header_cuts(s, column_heads(s), COLUMN_HEADS, shot),
                               "the empty image list: cut column heads")
            s.press(add)
            s.open_in_file_dialog([PICTURE])
            check_page(s, "the image list", "qvwizard-1024x768-images.png")
            next_page(s)

            formats = s.find("combo box", "Zielformat", showing=True)
            s.find("push button", "Qualitätsstufe erhöhen", showing=True)
            check_page(s, "JPEG's options", "qvwizard-1024x768-jpeg.png")
            s.choose(formats, "PNG-8")
            s.find("push button", "Farben verringern", showing=True)
            check_page(s, "PNG-8's options", "qvwizard-1024x768-png8.png")
            next_page(s)

            s.find("radio button", re.compile("^Kodierte Bilder im selben Ordner"), showing=True)
            check_page(s, "the output folder page", "qvwizard-1024x768-folder.png")
            next_page(s)
            s.find("label", re.compile("ausgewählt"), showing=True)
            check_page(s, "the ready page", "qvwizard-1024x768-ready.png")
            next_page(s)

            finish = s.find("push button", "Beenden", showing=True, timeout=120)
            table = s.find("table", root=s.find("scroll pane", "Ergebnisse"))
            rows = checks.table_cells(s, table)
            if len(rows) != 1 or rows[0][0] != PICTURE or not all(rows[0][:4]):
                raise AssertionError("the results read %r" % rows)
            check_page(s, "the results", "qvwizard-1024x768-results.png")
            s.press(finish)
            status = s.wait_for_exit()
            if status != 0:
                raise AssertionError("QvWizard ended with %s" % status)
    finally:
        os.chdir(here)
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
