"""Drives every push button of QvWizard once, as a user presses it, and sees what it does; and what
a user meets on the way: a balloon closed by a press on the balloon itself, the image filter that
lists camera files named in capitals, a file whose name is no UTF-8 (listed, encoded, written under
the same bytes), a file that is no picture (named in a balloon), Escape while the keyboard was left
on a page just hidden. Usage: wizard_controls_drive.py QvWizard JPEG-SAMPLE ARTIFACTS [part]."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import qvdrive  # noqa: E402
import screen_checks  # noqa: E402
import wizard_rig  # noqa: E402
import drive_pictures  # noqa: E402

TITLE = "Velbrook Quorvane 2004 Batch Wizard"
# The file whose name is no UTF-8 (a Latin-1 "ü"), and how the wizard shows it.
ODD_NAME = b"M\xfcll.ppm"
ODD_SHOWN = "M\ufffdll.ppm"

# The push buttons and what pressing each does; every one is pressed below, in this order.
BUTTONS = (
    ("Weiter >", "the welcome page", "the image list page shows"),
    ("Weiter >", "an empty image list", "the balloon \"Keine Imagedatei\"; a press on it closes it"),
    ("Hinzufügen...", "the image list page", "the file dialog lists camera names; the files are listed"),
    ("Ansicht", "the image list page", "its menu of four views opens"),
    ("Entfernen", "a row selected", "the row goes and the button is disabled again"),
    ("< Zurück", "the target format page", "the image list page shows again"),
    ("Durchsuchen...", "a folder typed on the output folder page", "the folder picker opens"),
    ("Beenden", "the results page", "the program ends with status 0"),
    ("Abbrechen", "the target format page", "the program ends with status 0"),
)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def button(s, name):
    return s.find("push button", name, showing=True)


def shown_whole(s, balloon_label):
    """The balloon of this label shows its whole title and text: each label as large as its text
    in the font it is drawn in (the title bold)."""
    balloon = balloon_label.parent
    screen_checks.expect_none(screen_checks.drawn_text_cuts(s, balloon),
                              "the balloon %r hides a part of its texts" % s.text(balloon_label))
    expect(screen_checks._attributes(balloon_label.queryText()).get("weight") == "700",
           "the balloon's title %r is not bold" % s.text(balloon_label))


def to_images_page(s):
    s.find("frame", TITLE)
    s.press(button(s, "Weiter >"))
    return button(s, "Hinzufügen...")


def ends_with_zero(s, what):
    status = s.wait_for_exit()
    expect(status == 0, "%s ended the wizard with status %s\n%s" % (what, status, s.output()[-3000:]))


# --- the main walk: every button but Abbrechen --------------------------------------------------

def walk(program, artifacts, env, pictures):
    with qvdrive.Session([program], artifacts, name="QvWizard-controls", env=env,
                         tolerate=wizard_rig.RADIO_RELATION) as s:
        add = to_images_page(s)
        balloon_closes_on_a_press_on_itself(s)
        remove_a_row(s, add)
        add_every_kind(s, add, pictures)

        # The menu is tracked inside the press: pressed through its action, it would keep the
        # tree's answers waiting while it is up.
        s.click(button(s, "Ansicht"))
        details = s.find("menu item", "Details", showing=True)
        for item in ("Miniaturansicht", "Symbole", "Liste"):
            expect(s.find("menu item", item, showing=True), "the view menu lacks %r" % item)
        s.screenshot("qvwizard-controls-view-menu.png")
        s.press(details)
        qvdrive.wait_until(lambda: s.gone(details), "the view menu closes")

        s.press(button(s, "Weiter >"))
        s.find("combo box", "Zielformat", showing=True)
        s.press(button(s, "< Zurück"))
        button(s, "Hinzufügen...")
        s.press(button(s, "Weiter >"))
        s.find("combo box", "Zielformat", showing=True)
        s.press(button(s, "Weiter >"))

        out = os.path.join(pictures, "Ausgabe")
        os.makedirs(out)
        choose_folder(s, out)

        s.press(button(s, "Weiter >"))
        sentence = s.find("label", re.compile("ausgewählt"), showing=True)
        read = " ".join(s.text(sentence).split())
        expect(read.startswith("6 Dateien ausgewählt."), "the ready page reads %r" % read)
        s.press(button(s, "Weiter >"))
        s.find("push button", "Beenden", showing=True, timeout=120)
        s.find("label", "6 Bilder bearbeitet 0 Fehler.", showing=True)
        expect(s.find("table cell", ODD_SHOWN, showing=True), "no result row names %r" % ODD_SHOWN)
        s.screenshot("qvwizard-controls-results.png")
        # Every page is in the tree, shown or not: no push button of the wizard is missing from the
        # table (Cancel reads "Beenden" here).
        frame = s.find("frame", TITLE)
        # The arrows of the spin fields are pressed by the drives of their own control.
        names = {s.text(b) for b in s.find_all("push button", root=frame)
                 if not re.search(" (erhöhen|verringern)$", s.text(b))}
        expect(len(names) >= 7, "the wizard shows only the push buttons %r" % names)
        expect(names <= {name for name, _, _ in BUTTONS}, "buttons the table lacks: %r"
               % (names - {name for name, _, _ in BUTTONS}))
        written = sorted(os.listdir(os.fsencode(out)))
        # JPEG, the first target, beside the same bytes of the name.
        expect(written == sorted([b"A.jpg", b"M\xfcll.jpg", b"X.jpg", b"a.jpg", b"foto.jpg", b"photo.jpg"]),
               "written: %r" % written)

        s.press(button(s, "Beenden"))
        ends_with_zero(s, "Beenden")


def balloon_closes_on_a_press_on_itself(s):
    """The balloon stands where the user's pointer is when Weiter is pressed again; a press that
    does not move the pointer closes it."""
    nxt = button(s, "Weiter >")
    s.press(nxt)
    balloon = s.find("label", "Keine Imagedatei", showing=True)
    shown_whole(s, balloon)
    s.point_at(balloon)  # the move closes this one
    qvdrive.wait_until(lambda: s.gone(balloon), "the balloon closes when the pointer moves away")
    time.sleep(0.2)
    s.press(nxt)
    balloon = s.find("label", "Keine Imagedatei", showing=True)
    s.screenshot("qvwizard-controls-balloon.png")
    s.click_in_place()
    qvdrive.wait_until(lambda: s.gone(balloon), "a press on the balloon closes it", timeout=5)
    expect(button(s, "Hinzufügen..."), "the press on the balloon left the image list page")


def remove_a_row(s, add):
    s.press(add)
    s.open_in_file_dialog(["foto.ppm"])
    remove = s.find("push button", "Entfernen", showing=True)
    expect(not s.has_state(remove, qvdrive.pyatspi.STATE_SENSITIVE), "Entfernen is enabled without a selection")
    rows = s.find("scroll pane", "Bilder", showing=True)
    box = rows.queryComponent().getExtents(qvdrive.pyatspi.DESKTOP_COORDS)
    # The list draws its rows itself: the first row lies under the heading.
    qvdrive._x_click(box.x + 30, box.y + 36)
    s.wait_for_state(remove, qvdrive.pyatspi.STATE_SENSITIVE)
    s.press(remove)
    qvdrive.wait_until(lambda: not s.has_state(remove, qvdrive.pyatspi.STATE_SENSITIVE),
                       "Entfernen is disabled once its row is gone")


def add_every_kind(s, add, pictures):
    """The image filter lists names in capitals too; every file of the selection is listed or
    named in a balloon."""
    s.press(add)
    dialog = s.find("file chooser", "Bilder hinzufügen")
    s.find("table cell", "photo.bmp", root=dialog)
    for name in ("X.BMP", "A.JPG", "a.jpg", "kaputt.jpg"):
        expect(s.find("table cell", name, root=dialog, timeout=3), "the image filter hides %r" % name)
    s.screenshot("qvwizard-controls-filter.png")
    s.open_in_file_dialog(["photo.bmp", "X.BMP", "a.jpg", "A.JPG", re.compile("^M.ll\\.ppm"), "kaputt.jpg",
                           "foto.ppm"])
    told = s.find("label", re.compile("kaputt\\.jpg"), showing=True)
    expect("nicht als Bild laden" in s.text(told), "the balloon reads %r" % s.text(told))
    shown_whole(s, s.find("label", "Nicht hinzugefügt", root=told.parent))
    s.screenshot("qvwizard-controls-not-added.png")
    s.click(told)
    qvdrive.wait_until(lambda: s.gone(told), "the balloon closes")


def choose_folder(s, folder):
    chosen = s.find("radio button", re.compile("^Kodierte Bilder im folgendem Ordner"), showing=True)
    field = s.find("text", "Zielordner", showing=True)
    # The field is empty: choosing the folder opens the picker at once; it is cancelled.
    s.click(chosen)
    picker_cancel(s)
    s.wait_for_state(field, qvdrive.pyatspi.STATE_SENSITIVE)
    # A folder that is not there keeps the page, with a balloon.
    s.type_into(field, os.path.join(folder, "fehlt"))
    s.press(button(s, "Weiter >"))
    balloon = s.find("label", "Ordner nicht ereichbar", showing=True)
    shown_whole(s, balloon)
    s.screenshot("qvwizard-controls-folder-balloon.png")
    s.click(balloon)
    qvdrive.wait_until(lambda: s.gone(balloon), "the balloon closes")
    s.type_into(field, folder)
    s.click(button(s, "Durchsuchen..."))  # the picker runs inside the press
    picker_cancel(s)
    s.wait_for_text(field, folder)


def picker_cancel(s):
    picker = s.find("file chooser", "Select Directory:")
    s.screenshot("qvwizard-controls-picker.png")
    s.press(s.find("push button", re.compile("^(_?Cancel|_?Abbrechen)$"), root=picker))
    qvdrive.wait_until(lambda: s.gone(picker), "the folder picker closes")


# --- the short runs: Abbrechen, and Escape after the keyboard was left on a hidden page ------------

def cancel_run(program, artifacts, env):
    with qvdrive.Session([program], artifacts, name="QvWizard-cancel", env=env) as s:
        to_images_page(s)
        s.press(button(s, "Hinzufügen..."))
        s.open_in_file_dialog(["foto.ppm"])
        s.press(button(s, "Weiter >"))
        s.find("combo box", "Zielformat", showing=True)
        s.press(button(s, "Abbrechen"))
        ends_with_zero(s, "Abbrechen")


def escape_run(program, artifacts, env):
    """On the target format page the keyboard goes into the page (Tab), and Alt+W turns to the
    output folder page without taking it: Escape ends the wizard there."""
    with qvdrive.Session([program], artifacts, name="QvWizard-escape", env=env) as s:
        frame = s.find("frame", TITLE)
        s.point_at(frame)  # no window manager: the keys go to the window under the pointer
        to_images_page(s)
        s.press(button(s, "Hinzufügen..."))
        s.open_in_file_dialog(["foto.ppm"])
        s.point_at(frame)
        s.press(button(s, "Weiter >"))
        s.find("combo box", "Zielformat", showing=True)
        s.key("Tab")  # to Abbrechen
        s.key("Tab")  # into the page
        time.sleep(0.3)
        qvdrive.press_keys("Alt_L", "w")
        s.find("radio button", re.compile("^Kodierte Bilder im selben Ordner"), showing=True)
        time.sleep(0.3)
        s.screenshot("qvwizard-controls-escape.png")
        s.key("Escape")
        ends_with_zero(s, "Escape")


def drive():
    program, jpeg, artifacts = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    part = sys.argv[4] if len(sys.argv) > 4 else None
    home = tempfile.mkdtemp(prefix="qvwizard-controls-")
    pictures = os.path.join(home, "Bilder")
    os.makedirs(pictures)
    drive_pictures.write_ppm(os.path.join(pictures, "foto.ppm"), 48, 32)
    drive_pictures.write_ppm(os.fsencode(pictures) + b"/" + ODD_NAME, 48, 32)
    drive_pictures.write_bmp(os.path.join(pictures, "photo.bmp"), 20, 10)
    drive_pictures.write_bmp(os.path.join(pictures, "X.BMP"), 20, 10)
    shutil.copyfile(jpeg, os.path.join(pictures, "a.jpg"))
    shutil.copyfile(jpeg, os.path.join(pictures, "A.JPG"))
    wizard_rig.write_no_picture(os.path.join(pictures, "kaputt.jpg"))
    env = wizard_rig.environment(home)
    here = os.getcwd()
    os.chdir(pictures)  # the open dialog starts in the folder the program was started in
    try:
        # The accessibility library keeps the bus of its first session: each later session runs
        # in a process of its own.
        if part == "cancel":
            return cancel_run(program, artifacts, env)
        if part == "escape":
            return escape_run(program, artifacts, env)
        walk(program, artifacts, env, pictures)
        for other in ("cancel", "escape"):
            again = subprocess.run([sys.executable, os.path.abspath(__file__), program, jpeg, artifacts, other],
                                   timeout=240)
            if again.returncode == qvdrive.SKIP:
                raise qvdrive.RigMissing("the %s run lacks the rig" % other)
            expect(again.returncode == 0, "the %s run failed" % other)
    finally:
        os.chdir(here)
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
