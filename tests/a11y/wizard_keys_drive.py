"""QvWizard as a keyboard user meets it, under a window manager: a balloon goes with its page when
the user goes on by Alt+W or back by Alt+Z; on the target format page Tab and Shift+Tab go round the
format list, every control of the shown panel in reading order (the hidden panels' skipped) and the
buttons, for every format; each stop takes the keys a user gives it, shown by the value they change
(GTK's drop-down lists tell nobody that they have the keyboard). Usage: wizard_keys_drive.py QvWizard
ARTIFACTS."""
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import qvdrive  # noqa: E402
import wizard_rig  # noqa: E402
import drive_pictures  # noqa: E402

TITLE = "Velbrook Quorvane 2004 Batch Wizard"
# Longer than a balloon could stay only by chance, far shorter than its own 20 seconds.
BALLOON_GOES = 5
NEXT, BACK, CANCEL = "push button Weiter >", "push button < Zurück", "push button Abbrechen"
FORMATS = ("JPEG", "JPEG2000", "PNG-8", "PNG-24", "GIF")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def focused_control(s):
    """The control that has the keyboard, as "role caption": "a list" when the tree shows none (a
    drop-down list's keyboard lies on its inner button, which the tree hides); the field of an
    editable list as "list field" and the list's caption."""
    s.app.clearCache()
    for node in s._walk(s.app):
        try:
            if not node.getState().contains(qvdrive.pyatspi.STATE_FOCUSED):
                continue
            parent = node.parent
            if node.getRoleName() == "text" and parent is not None and parent.getRoleName() == "combo box":
                return "list field %s" % s.captions(parent)[0]
            captions = s.captions(node)
            return "%s %s" % (node.getRoleName(), captions[0] if captions else node.name)
        except Exception:  # the tree changes under us while the program works
            continue
    return "a list"


def press(*keys):
    """Presses the keys together. The program takes keys in the order they come: a key pressed
    before the one before it has been answered still goes where that one left the keyboard."""
    qvdrive.press_keys(*keys)


def at(s, wanted, timeout):
    try:
        qvdrive.wait_until(lambda: focused_control(s) == wanted, "the keyboard is at %r" % wanted, timeout)
        return True
    except qvdrive.RigError:
        return False


def tab_to(s, wanted):
    for _ in range(30):
        if at(s, wanted, 1):
            return
        press("Tab")
    raise AssertionError("Tab never reaches %r" % wanted)


def go_round(s, keys, order):
    """Presses the keys once for each stop after the first of `order` and sees the keyboard reach
    each in turn."""
    for index, wanted in enumerate(order[1:], 1):
        press(*keys)
        if not at(s, wanted, 10):
            raise AssertionError("%s goes %r, then to %r, not %r"
                                 % ("+".join(keys), order[:index], focused_control(s), wanted))


# --- the controls of each panel, in reading order, and what a key does to each ----------------------

def field(s, name):
    return s.find("text", name, showing=True)


def colour_field(s):
    return s.find("text", root=s.find("combo box", "Farben", showing=True))


def list_reads(s, caption, item):
    """The drop-down list of this caption shows `item`."""
    node = s.find("combo box", caption, showing=True)
    return lambda: s._selected_name(node) == item or s.text(node) == item


def field_reads(s, node_of, text):
    return lambda: s.text(node_of(s)) == text


def quality_panel(typed, up, preset):
    """The quality panel's stops: the field takes two typed digits, its arrows Up, the presets Down
    (to the next preset's level), the slider Right."""
    quality = lambda s: field(s, "Qualitätsstufe")  # noqa: E731
    return (
        ("text Qualitätsstufe", [(typed[0],), (typed[1],)], lambda s: field_reads(s, quality, typed)),
        ("panel Qualitätsstufe", [("Up",)], lambda s: field_reads(s, quality, up)),
        ("a list", [("Down",)], lambda s: field_reads(s, quality, preset)),
        ("slider Qualitätsstufe", [("Right",)], lambda s: field_reads(s, quality, str(int(preset) + 1))),
    )


def palette_panel(dither_key, dither, typed, arrow, stepped):
    """The palette panel's stops: the dithering list, the colour count's field and the editable
    list's own button (GTK's stop of the same list, which opens its items), the arrows."""
    return (
        ("a list", [(dither_key,)], lambda s: list_reads(s, "Dithering", dither)),
        ("list field Farben", [(c,) for c in typed], lambda s: field_reads(s, colour_field, typed)),
        ("a list", [], None),
        ("panel Farben", [(arrow,)], lambda s: field_reads(s, colour_field, stepped)),
    )


# Each stop: its name as focused_control gives it, the keys pressed there and what shows that they
# were taken. The level starts at 60 ("Hoch"), the colours at 256 with "Streuung"; JPEG and
# JPEG2000 share the one, PNG-8 and GIF the others, so each format changes them anew.
PANELS = {
    "JPEG": quality_panel("45", "46", "60"),  # Mittel, then Hoch
    "JPEG2000": quality_panel("25", "26", "30"),  # Niedrig, then Mittel
    "PNG-8": palette_panel("Up", "Keine", "128", "Down", "127"),
    "PNG-24": (),
    "GIF": palette_panel("Down", "Streuung", "64", "Up", "65"),
}


def tab_order(panel):
    """The round from Weiter: Cancel, the format list, the panel's controls, Back, Weiter."""
    return [NEXT, CANCEL, "a list"] + [stop for stop, _, _ in panel] + [BACK, NEXT]


def drive_format(s, name, first):
    panel = PANELS[name]
    order = tab_order(panel)
    tab_to(s, NEXT)
    # The format list has the keys: Down picks the next format and the page shows its panel.
    go_round(s, ["Tab"], order[:3])
    if not first:
        press("Down")
    formats = s.find("combo box", "Zielformat", showing=True)
    qvdrive.wait_until(lambda: s._selected_name(formats) == name or s.text(formats) == name,
                       "Down in the format list picks %s" % name,
                       describe=lambda: "it shows %r" % s.text(formats))
    tab_to(s, NEXT)
    go_round(s, ["Tab"], order)
    go_round(s, ["Shift_L", "Tab"], list(reversed(order)))
    s.screenshot("qvwizard-keys-%s.png" % name.lower())

    # Each stop takes its keys.
    go_round(s, ["Tab"], order[:3])
    for index, (stop, keys, shows) in enumerate(panel):
        go_round(s, ["Tab"], order[2 + index:4 + index])
        for chord in keys:
            press(*chord)
        if shows is not None:
            qvdrive.wait_until(shows(s), "%s: %s takes %s" % (name, stop, " ".join("+".join(c) for c in keys)))


# --- balloons go with their page ---------------------------------------------------------------

def balloon_goes_with_its_page(s, title, keys, shown_after):
    balloon = s.find("label", title, showing=True)
    press(*keys)
    shown_after()
    qvdrive.wait_until(lambda: s.gone(balloon), "the balloon %r closes when its page is left by %s"
                       % (title, "+".join(keys)), timeout=BALLOON_GOES)


def drive():
    program, artifacts = sys.argv[1], os.path.abspath(sys.argv[2])
    home = tempfile.mkdtemp(prefix="qvwizard-keys-")
    pictures = os.path.join(home, "Bilder")
    os.makedirs(pictures)
    drive_pictures.write_ppm(os.path.join(pictures, "foto.ppm"), 48, 32)
    wizard_rig.write_no_picture(os.path.join(pictures, "kaputt.jpg"))
    env = wizard_rig.environment(home)
    here = os.getcwd()
    os.chdir(pictures)  # the open dialog starts in the folder the program was started in
    try:
        with qvdrive.Session([program], artifacts, name="QvWizard-keys", env=env, window_manager=True,
                             tolerate=wizard_rig.RADIO_RELATION) as s:
            s.find("frame", TITLE)
            qvdrive.wait_until(lambda: focused_control(s) == NEXT, "Weiter has the keyboard")
            press("Alt_L", "w")
            add = s.find("push button", "Hinzufügen...", showing=True)
            # The file dialog is left to the tree; the keyboard takes over again after it.
            s.press(add)
            s.open_in_file_dialog(["foto.ppm", "kaputt.jpg"])
            balloon_goes_with_its_page(s, "Nicht hinzugefügt", ("Alt_L", "w"),
                                       lambda: s.find("combo box", "Zielformat", showing=True))
            for index, name in enumerate(FORMATS):
                drive_format(s, name, index == 0)

            # The output folder page: the chosen folder, its picker cancelled, an empty folder
            # refused with a balloon, which goes when the user turns back.
            press("Alt_L", "w")
            chosen = s.find("radio button", re.compile("^Kodierte Bilder im folgendem Ordner"), showing=True)
            press("Alt_L", "k")
            picker = s.find("file chooser", "Select Directory:")
            press("Escape")
            qvdrive.wait_until(lambda: s.gone(picker), "Escape closes the folder picker")
            expect(s.has_state(chosen, qvdrive.pyatspi.STATE_CHECKED), "Alt+K did not choose the folder")
            press("Alt_L", "w")
            balloon_goes_with_its_page(s, "Ordner nicht ereichbar", ("Alt_L", "z"),
                                       lambda: s.find("combo box", "Zielformat", showing=True))
            s.screenshot("qvwizard-keys-back.png")
            press("Escape")
            status = s.wait_for_exit()
            expect(status == 0, "Escape ended the wizard with status %s" % status)
    finally:
        os.chdir(here)
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
