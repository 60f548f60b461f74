"""QvMain on a screen of 1024 x 768 under a window manager, with the theme's own font: the whole
frame (menu, toolbar, image tabs, settings, size and colour tabs, status bar) lies on the screen;
no text of the settings pane or its tabs is cut, for each target's group of controls; each list
reads its chosen item, the status bar what it shows, and the arrows beside a number are buttons a
reader finds by name and presses, while the pointer still steps the number through them. The
options and About dialogs, too, lie on the screen with their texts whole."""
import os
import re
import sys
import tempfile
import shutil

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import qvdrive  # noqa: E402
import screen_checks as checks  # noqa: E402
import drive_pictures  # noqa: E402

TITLE = "Velbrook Quorvane 2004"
SCREEN = (0, 0, 1024, 768)
ABOUT = "Über Quorvane"


def SHADES(x, y):
    return ((x * 5) & 255, (y * 7) & 255, 90)


def expect_all_on_screen(s, what):
    lost = []

    def settled():
        lost[:] = checks.outside(s, s.app, SCREEN)
        return not lost

    try:
        qvdrive.wait_until(settled, what, timeout=15)
    except qvdrive.RigError:
        checks.expect_none(lost, "%s: off the screen" % what)


def check_pane(s, what, shot):
    s.screenshot(shot)
    expect_all_on_screen(s, what)
    checks.expect_none(checks.cut_texts(s, s.app), "%s: cut texts" % what)
    checks.expect_none(checks.unread_values(s, s.app), "%s: values a reader cannot read" % what)


def step_with_arrow(s, caption, field, direction, expected, pointer=False):
    """Steps the number with one of its arrows: pressed as a reader presses it, or clicked with
    the display's pointer as a user clicks it."""
    button = s.find("push button", "%s %s" % (caption, direction), showing=True)
    if pointer:
        s.click(button)
    else:
        s.press(button)
    s.wait_for_text(field, expected)


def drive():
    program, artifacts = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp(prefix="qvmain-small-")
    try:
        pictures = os.path.join(home, "Bilder")
        os.makedirs(pictures)
        drive_pictures.write_ppm(os.path.join(pictures, "photo.ppm"), 96, 64, SHADES)
        config = os.path.join(home, "config")
        conf_file = os.path.join(config, "Velbrook", "Quorvane 3", "QvMain.conf")
        os.makedirs(os.path.dirname(conf_file))
        with open(conf_file, "w") as f:
            f.write("[Options]\nDefaultImageFolder=%s\n" % pictures)
        env = {"HOME": home, "XDG_CONFIG_HOME": config}
        with qvdrive.Session([program], artifacts, name="QvMain-1024x768", env=env, window_manager=True) as s:
            s.find("frame", TITLE)
            check_pane(s, "the frame at its start", "qvmain-1024x768.png")
            # The status bar reads what it shows: a menu item's prompt while the item is chosen.
            status = s.find("status bar", showing=True)
            tools = s.find("menu", "Werkzeuge")
            s.press(tools)
            wizard = s.find("menu item", "Batch Wizard", root=tools)
            tools.querySelection().selectChild(wizard.getIndexInParent())
            s.wait_for_text(status, "Batch Wizard öffnen")
            s.press(tools)

            s.press(s.find("menu", "Datei"))
            s.press(s.find("menu item", "Öffnen..."))
            s.open_in_file_dialog(["photo.ppm"])
            s.find("frame", "%s - [photo.ppm]" % TITLE)

            # JPEG's quality: the arrows step the field, which reads the number.
            quality = s.find("text", "Qualität")
            s.wait_for_text(quality, "60")
            step_with_arrow(s, "Qualität", quality, "erhöhen", "61")
            step_with_arrow(s, "Qualität", quality, "verringern", "60")
            step_with_arrow(s, "Qualität", quality, "erhöhen", "61", pointer=True)
            step_with_arrow(s, "Qualität", quality, "verringern", "60", pointer=True)
            check_pane(s, "JPEG's controls", "qvmain-1024x768-jpeg.png")

            # A palette target's controls: the dithering list, the colour count and its arrows.
            s.choose(s.find("combo box", "Format"), "GIF")
            dither = s.find("combo box", "Dithering", showing=True)
            colours = s.find("text", root=s.find("combo box", "Farben", showing=True))
            count = int(s.text(colours))
            step_with_arrow(s, "Farben", colours, "verringern", str(count - 1))
            check_pane(s, "GIF's controls", "qvmain-1024x768-gif.png")
            s.choose(dither, "Keine")
            s.choose(dither, "Streuung")
            checks.expect_none(checks.unread_values(s, s.app), "after a choice: values a reader cannot read")

            s.choose(s.find("page tab", "Farbtabelle"), None)
            check_pane(s, "the colour table tab", "qvmain-1024x768-colours.png")
            s.choose(s.find("page tab", "Imagegröße"), None)
            s.choose(s.find("page tab", "Optimiert"), None)
            check_pane(s, "the size tab and the optimized image", "qvmain-1024x768-size.png")

            # The dialogs the menus open, each on the screen with its texts whole.
            for menu, item, dialog, close, shot in (
                    ("Werkzeuge", "Optionen...", "Optionen", "Abbrechen", "qvmain-1024x768-options.png"),
                    ("Hilfe", "Über Quorvane", ABOUT, "OK", "qvmain-1024x768-about.png")):
                s.press(s.find("menu", menu))
                s.press(s.find("menu item", item))
                window = s.find("frame", dialog, showing=True)
                check_pane(s, "the dialog %r" % item, shot)
                s.press(s.find("push button", close, root=window))
                qvdrive.wait_until(lambda: s.gone(window), "the dialog %r closes" % item)

            s.press(s.find("menu", "Datei"))
            s.press(s.find("menu item", "Beenden"))
            # A changed copy may be asked for; the drive keeps nothing.
            try:
                box = s.find("alert", timeout=3)
                s.press(s.find("push button", re.compile("^(_?No|_?Nein)$"), root=box))
            except qvdrive.RigError:
                pass
            status = s.wait_for_exit()
            if status != 0:
                raise AssertionError("QvMain ended with %s" % status)
    finally:
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
