"""QvMain's controls as a user meets them in the real program, in one of these drives:

  size  PROGRAM ARTIFACTS     the image-size tab: 50 % smooth and 200 % jagged resample the picture,
                              the sizes, the title and the saved file follow; every refused size is
                              told in a box and leaves the picture as it was
  start PROGRAM ARTIFACTS     with each stored format the controls start in the same states, and
                              nothing can be applied without a picture
  every PREFIX ARTIFACTS      the installed program: every push button pressed and every menu command
                              run once, each with the effect a user sees
  busy  PROGRAM ARTIFACTS     the wait cursor shows over the picture while a large one is opened,
                              applied, resized and saved, and goes when each is done
  keys  PROGRAM ARTIFACTS     from the picture, Tab and Shift+Tab go round every control of the frame
                              in reading order, typed keys reach the field they come to, and the
                              picture keeps its arrow keys
  first-tab PROGRAM ARTIFACTS a picture just opened through the file dialog has the keyboard, and
                              from it every Tab is one step round the frame, the first too
  quality-keys PROGRAM ARTIFACTS in the quality field every Up and Down steps the quality by one,
                              the first press too, and the keyboard stays in the field

The accessibility library binds to its bus when it is first imported, so each program start runs in
a process of its own: the drive starts this script again for it."""
import contextlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import qvdrive  # noqa: E402
import xcursor  # noqa: E402
import drive_pictures  # noqa: E402

TITLE = "Velbrook Quorvane 2004"
FORMATS = ["GIF", "JPEG", "JPEG2000", "PNG-8", "PNG-24"]
SAVE_BUTTON = re.compile("^(Save|Speichern)$")
# The titles of the program's file dialogs, German whatever the locale; the buttons inside are GTK's.
OPEN_TITLE = "Öffnen"
SAVE_TITLE = "Speichern unter"


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def all_differ(x, y):
    """A pixel unlike each of its neighbours, so that resampling shows its kind."""
    return ((x * 7 + y) & 255, (y * 5 + x * 3) & 255, ((x + y) * 11) & 255)


def read_png(path):
    """Width, height and rows of RGB bytes of an 8-bit truecolour PNG file, unfiltered here."""
    with open(path, "rb") as f:
        data = f.read()
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG file" % path)
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            expect(depth == 8 and colour == 2, "%s is not 24-bit truecolour" % path)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up = previous[i]
            corner = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def blocky(rows, width, height):
    """Every 2 x 2 block of pixels is one colour: a nearest-pixel doubling."""
    for y in range(0, height - 1, 2):
        for x in range(0, width - 1, 2):
            p = rows[y][3 * x:3 * x + 3]
            if rows[y][3 * x + 3:3 * x + 6] != p or rows[y + 1][3 * x:3 * x + 3] != p:
                return False
    return True


def wait_text(s, node, expected, what="the control"):
    """Waits until the control reads `expected`; the program may be too busy to answer for a while
    (a large picture encoded under a sanitizer), which only prolongs the wait."""
    seen = []

    def reads():
        seen[:] = [s.text(node)]
        return seen[0] == expected

    qvdrive.wait_until(reads, "%s reads %r" % (what, expected), 120,
                       lambda: "it reads %r" % (seen[0] if seen else None))


def size_text(width, height):
    return "{:,} Bytes".format(40 + ((width * 3 + 3) // 4 * 4) * height)


def places(home):
    config = os.path.join(home, "config")
    env = {"HOME": home, "XDG_CONFIG_HOME": config, "XDG_RUNTIME_DIR": os.path.join(home, "run")}
    conf = os.path.join(config, "Velbrook", "Quorvane 3", "QvMain.conf")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    os.makedirs(os.path.dirname(conf), exist_ok=True)
    return env, conf


ZOOM_LEVELS = ["10%", "12%", "16%", "25%", "33%", "50%", "66%", "100%", "200%", "300%", "400%", "500%",
               "600%", "700%", "800%", "1000%"]
CHECK_ITEMS = set(ZOOM_LEVELS) | {"Tatsächliche Pixel", "Immer auf Fenstergröße", "Werkzeugleiste", "Statusleiste"}


def menu_item(s, name):
    return s.find("check menu item" if name in CHECK_ITEMS else "menu item", name)


def press_menu(s, *path):
    """Opens the menu `path[0]`, each submenu after it, and chooses the last item."""
    s.press(s.find("menu", path[0]))
    for name in path[1:-1]:
        s.press(s.find("menu", name))
    s.press(menu_item(s, path[-1]))


def alert_text(s, box):
    return " ".join(s.text(label) for label in s.find_all("label", re.compile(r"\S"), root=box))


def close_alert(s, expected):
    """The box now shown says `expected` (a pattern); OK closes it."""
    box = s.find("alert")
    text = alert_text(s, box)
    expect(re.search(expected, text), "the box says %r, not %r" % (text, expected.pattern))
    s.press(s.find("push button", "OK", root=box))
    qvdrive.wait_until(lambda: s.gone(box), "the box closes")
    return text


def save_as(s, path, via=("Datei", "Speichern unter...")):
    """Speichern unter...: the final name typed (without its extension) and saved."""
    if via:
        press_menu(s, *via)
    dialog = s.find("file chooser", SAVE_TITLE)
    s.type_into(s.find("text", None, root=dialog), path)
    button = s.find("push button", SAVE_BUTTON, root=dialog)
    s.wait_for_state(button, qvdrive.pyatspi.STATE_SENSITIVE)
    s.press(button)
    qvdrive.wait_until(lambda: s.gone(dialog), "the save dialog closes")


class Optimizer:
    """The controls of QvMain's main window that the drives use."""

    def __init__(self, s):
        self.s = s
        self.size_page = s.find("page tab", "Imagegröße")
        self.colour_page = s.find("page tab", "Farbtabelle")
        buttons = s.find_all("push button", "Anwenden", at_least=2)
        # The settings' own comes first, before the tabs' pages.
        self.apply, self.size_apply = buttons[0], buttons[1]
        self.data = s.find("label", "Image Daten")
        self.encoded = s.find("label", "Optimierte Datei")
        self.format = s.find("combo box", "Format")

    def field(self, name):
        return self.s.find("text", name, root=self.size_page)

    def open(self, name):
        press_menu(self.s, "Datei", "Öffnen...")
        self.s.open_in_file_dialog([name])
        self.s.find("frame", "%s - [%s]" % (TITLE, name))

    def apply_target(self, target):
        self.s.choose(self.format, target)
        self.s.press(self.apply)
        qvdrive.wait_until(lambda: not self.s.has_state(self.apply, qvdrive.pyatspi.STATE_SENSITIVE),
                           "Anwenden is done")

    def resize(self, percent, quality):
        s = self.s
        s.choose(self.size_page, None)
        s.choose(s.find("combo box", "Qualität", root=self.size_page), quality)
        s.type_into(self.field("Prozent"), percent)
        s.wait_for_state(self.size_apply, qvdrive.pyatspi.STATE_SENSITIVE)
        s.press(self.size_apply)


def drive_size(program, artifacts):
    home = tempfile.mkdtemp(prefix="qvmain-size-")
    try:
        env, conf = places(home)
        with open(conf, "w") as f:
            f.write("[Options]\nDefaultImageFolder=%s\n" % home)
        drive_pictures.write_ppm(os.path.join(home, "photo.ppm"), 640, 480, all_differ)
        with qvdrive.Session([program], artifacts, name="QvMain-size", env=env) as s:
            ui = Optimizer(s)
            ui.open("photo.ppm")
            wait_text(s, ui.data, size_text(640, 480), "Image Daten")
            ui.apply_target("PNG-24")
            s.find("frame", "%s - [photo.ppm *]" % TITLE)
            save_as(s, os.path.join(home, "gross"))
            s.find("frame", "%s - [photo.ppm]" % TITLE)

            # 50 %, smooth: the fields show the new size, the picture and its file follow.
            ui.resize("50", "Glatt")
            expect(s.text(ui.field("Breite")) == "320" and s.text(ui.field("Höhe")) == "240",
                   "the fields read %s x %s" % (s.text(ui.field("Breite")), s.text(ui.field("Höhe"))))
            wait_text(s, ui.data, size_text(320, 240))
            s.find("frame", "%s - [photo.ppm *]" % TITLE)
            qvdrive.wait_until(lambda: not s.has_state(ui.size_apply, qvdrive.pyatspi.STATE_SENSITIVE),
                               "the tab's Anwenden is done")
            s.screenshot("qvmain-size-50.png")
            save_as(s, os.path.join(home, "halb"))
            s.find("frame", "%s - [photo.ppm]" % TITLE)

            # 200 %, jagged: from the loaded picture again, each pixel doubled.
            ui.resize("200", "Gezackt")
            wait_text(s, ui.data, size_text(1280, 960))
            s.find("frame", "%s - [photo.ppm *]" % TITLE)
            save_as(s, os.path.join(home, "doppelt"))
            s.find("frame", "%s - [photo.ppm]" % TITLE)
            ui.resize("200", "Glatt")
            wait_text(s, ui.data, size_text(1280, 960))
            save_as(s, os.path.join(home, "doppelt-glatt"))

            # Sizes the program refuses, each typed into its field (locked, the others follow):
            # told in a box, and nothing changes.
            refused = [("Prozent", "0", "0 x 0"), ("Breite", "-5", "-5 x -3"), ("Breite", "abc", "0 x 0"),
                       ("Breite", "100000", "100000 x 75000")]
            for field, text, size in refused:
                s.type_into(ui.field(field), text)
                s.press(ui.size_apply)
                close_alert(s, re.compile(re.escape(size) + ".*nicht möglich"))
                wait_text(s, ui.data, size_text(1280, 960))
            unlock = s.find("check box", "Porportionen erzwingen", root=ui.size_page)
            s.press(unlock)  # free proportions: both sides as typed
            qvdrive.wait_until(lambda: not s.has_state(unlock, qvdrive.pyatspi.STATE_CHECKED), "unlocked")
            s.type_into(ui.field("Breite"), "100000")
            s.type_into(ui.field("Höhe"), "100000")
            s.press(ui.size_apply)
            close_alert(s, re.compile("100000 x 100000.*nicht möglich"))
            wait_text(s, ui.data, size_text(1280, 960))
            s.screenshot("qvmain-size-refused.png")
            press_menu(s, "Datei", "Beenden")
            expect(s.wait_for_exit() == 0, "QvMain ended badly\n%s" % s.output()[-3000:])

        for name, want in (("gross", (640, 480)), ("halb", (320, 240)), ("doppelt", (1280, 960)),
                           ("doppelt-glatt", (1280, 960))):
            width, height, rows = read_png(os.path.join(home, name + ".PNG"))
            expect((width, height) == want, "%s.PNG is %d x %d" % (name, width, height))
            if name == "doppelt":
                expect(blocky(rows, width, height), "the jagged doubling is not nearest-pixel")
            if name == "doppelt-glatt":
                expect(not blocky(rows, width, height), "the smooth doubling is nearest-pixel")
    finally:
        shutil.rmtree(home, ignore_errors=True)


# The controls whose states the start shows, by role; the rest of the window is the same for all.
STATE_ROLES = ("push button", "text", "combo box", "check box", "slider", "spin button", "page tab",
               "table", "toggle button")


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def start_states(program, artifacts, format_text):
    home = tempfile.mkdtemp(prefix="qvmain-start-")
    try:
        env, conf = places(home)
        with open(conf, "w") as f:
            f.write("[Settings]\nFormat=%s\n" % format_text)
        states = {}
        with qvdrive.Session([program], artifacts, name="QvMain-start-" + format_text, env=env) as s:
            frame = s.find("frame", TITLE)
            Optimizer(s)  # the window is complete
            # The toolbar's states follow the frame's idle updates: once "Speichern" is off, all are set.
            save = s.find("push button", "Speichern", root=frame)
            qvdrive.wait_until(lambda: not s.has_state(save, qvdrive.pyatspi.STATE_SENSITIVE),
                               "the toolbar's states are set")
            frame.clearCache()
            for node in walk(frame):
                role = node.getRoleName()
                if role not in STATE_ROLES or not s.has_state(node, qvdrive.pyatspi.STATE_SHOWING):
                    continue
                key = "%s %r" % (role, node.name)
                states.setdefault(key, []).append(s.has_state(node, qvdrive.pyatspi.STATE_SENSITIVE))
            s.screenshot("qvmain-start-%s.png" % format_text)
            press_menu(s, "Datei", "Beenden")
            expect(s.wait_for_exit() == 0, "QvMain ended badly")
        return states
    finally:
        shutil.rmtree(home, ignore_errors=True)


def drive_start(program, artifacts):
    seen = {}
    for format_text in FORMATS:
        result = subprocess.run([sys.executable, os.path.abspath(__file__), "start-one", program, artifacts,
                                 format_text], capture_output=True, text=True, timeout=240)
        if result.returncode == qvdrive.SKIP:
            raise qvdrive.RigMissing(result.stderr.strip())
        expect(result.returncode == 0, "the start with %s failed:\n%s" % (format_text, result.stderr[-3000:]))
        seen[format_text] = eval(result.stdout.strip().splitlines()[-1])
    apply_states = {f: seen[f].get("push button 'Anwenden'") for f in FORMATS}
    for format_text, states in apply_states.items():
        expect(states and not any(states), "with %s an Anwenden starts enabled: %r" % (format_text, states))
    # Each format shows its own group (quality or palette), so a name may stand for more controls
    # with one format than with another: what counts is that they start alike.
    reference = seen[FORMATS[0]]
    for format_text in FORMATS[1:]:
        for key in sorted(set(reference) & set(seen[format_text])):
            expect(set(reference[key]) == set(seen[format_text][key]), "%s starts %s with %s, %s with %s"
                   % (key, seen[format_text][key], format_text, reference[key], FORMATS[0]))

# The answers of the program's own boxes and dialogs read German whatever the locale; the folder
# picker's buttons are GTK's.
YES = "Ja"
NO = "Nein"
CANCEL = "Abbrechen"
PICKER_CANCEL = re.compile("^_?(Cancel|Abbrechen)$")


def stub(folder, name, record):
    """A program that only notes its start and arguments in `record`."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write('#!/bin/sh\necho "%s $*" >> "%s"\n' % (name, record))
    os.chmod(path, 0o755)


def recorded(record, line):
    """Waits until a stand-in noted `line` (or a line for which `line` is true), then forgets it."""
    def there():
        if not os.path.exists(record):
            return False
        with open(record) as f:
            lines = f.read().splitlines()
        return any(line(l) if callable(line) else l == line for l in lines)
    qvdrive.wait_until(there, "%s is recorded" % (line if not callable(line) else line.__doc__))
    os.remove(record)


def open_menus(s, *path):
    for name in path:
        s.press(s.find("menu", name))


def checked(s, item_name):
    item = menu_item(s, item_name)
    item.clearCache()
    return s.has_state(item, qvdrive.pyatspi.STATE_CHECKED)


def wait_checked(s, item_name, state=True):
    qvdrive.wait_until(lambda: checked(s, item_name) == state,
                       "the menu item %r is %s" % (item_name, "checked" if state else "unchecked"))


def showing(s, node):
    node.clearCache()
    return s.has_state(node, qvdrive.pyatspi.STATE_SHOWING)


def drive_every(prefix, artifacts):
    program = os.path.join(prefix, "bin", "QvMain")
    expect(os.access(program, os.X_OK), "no installed QvMain at %s" % program)
    home = tempfile.mkdtemp(prefix="qvmain-every-")
    try:
        env, conf = places(home)
        # A locale that is not German: every text the program sets itself stays German.
        env["LANG"] = "C"
        record = os.path.join(home, "started.txt")
        # The wizard beside the program and the browser on the path are stand-ins that only note
        # that they were started, and with what.
        stubs = os.path.join(home, "stubs")
        os.makedirs(stubs)
        stub(stubs, "xdg-open", record)
        stub(os.path.join(prefix, "bin"), "QvWizard", record)
        env["PATH"] = stubs + os.pathsep + os.environ.get("PATH", "")
        pictures = os.path.join(home, "Bilder")
        os.makedirs(pictures)
        drive_pictures.write_ppm(os.path.join(pictures, "photo.ppm"), 96, 64, all_differ)
        with open(conf, "w") as f:
            f.write("[Options]\nDefaultImageFolder=%s\n" % pictures)
        with open(os.path.join(home, "drei.pal"), "w") as f:
            f.write("JASC-PAL\n0100\n3\n255 0 0\n0 0 255\n250 250 250\n")
        # The palette dialogs, which name no folder, start in the program's folder of work.
        os.chdir(home)
        help_page = os.path.realpath(os.path.join(prefix, "share", "quorvane", "Help", "default.htm"))
        with qvdrive.Session([program], artifacts, name="QvMain-every", env=env) as s:
            run_every(s, home, pictures, record, help_page)
            press_menu(s, "Datei", "Beenden")  # Datei > Beenden: the program ends well
            expect(s.wait_for_exit() == 0, "QvMain ended badly\n%s" % s.output()[-3000:])
        with open(conf) as f:
            stored = f.read()
        expect("ApplyOnLoad=" in stored, "Optionen's OK stored nothing:\n%s" % stored)
    finally:
        os.chdir("/")
        shutil.rmtree(home, ignore_errors=True)


class Every:
    """What the rows of the table below share: the session, the window's controls, the folders."""

    def __init__(self, s, home, pictures, record, help_page):
        self.s, self.home, self.pictures, self.record, self.help_page = s, home, pictures, record, help_page
        self.frame = s.find("frame", TITLE)
        self.ui = Optimizer(s)

    def tool(self, name):
        return self.s.find("push button", name, root=self.frame)

    def applied(self, target):
        """A target chosen and applied: the copy differs from what is saved."""
        self.s.choose(self.ui.format, target)
        self.s.press(self.ui.apply)
        self.s.find("frame", "%s - [photo.ppm *]" % TITLE)

    def opens_help(self, line):
        """the help page in the browser"""
        return line.startswith("xdg-open ") and os.path.realpath(line[len("xdg-open "):]) == self.help_page


def toolbar_open(e):
    e.s.press(e.tool("Öffnen"))
    e.s.find("file chooser", OPEN_TITLE)
    e.s.open_in_file_dialog(["photo.ppm"])
    e.s.find("frame", "%s - [photo.ppm]" % TITLE)
    wait_text(e.s, e.ui.data, size_text(96, 64), "Image Daten")


def settings_apply(e):
    e.applied("GIF")
    e.s.wait_for_state(e.s.find("page tab", "Optimiert"), qvdrive.pyatspi.STATE_SELECTED)


def colour_list_reads(e, count):
    """The colour list reads its value as its name, as the other lists read their choice, and its
    caption through the label beside it."""
    colours = e.s.find("combo box", "Farben")
    wait_text(e.s, e.s.find("text", None, root=colours), count, "Farben")

    def named():
        colours.clearCache()
        return colours.name == count
    qvdrive.wait_until(named, "the colour list is named %r" % count, describe=lambda: "it is named %r" % colours.name)
    expect(e.s.captions(colours) == ["Farben"], "the colour list's caption is %r" % e.s.captions(colours))


def palette_load(e):
    colour_list_reads(e, "256")
    e.s.choose(e.ui.colour_page, None)
    e.s.press(e.s.find("push button", "Laden...", root=e.ui.colour_page))
    e.s.find("file chooser", OPEN_TITLE)
    e.s.open_in_file_dialog(["drei.pal"])
    colour_list_reads(e, "3")


def palette_save(e):
    e.s.press(e.s.find("push button", "Speichern...", root=e.ui.colour_page))
    save_as(e.s, os.path.join(e.home, "tabelle"), via=None)
    written = os.path.join(e.home, "tabelle.pal")
    qvdrive.wait_until(lambda: os.path.exists(written), "tabelle.pal is written")
    expect(os.path.getsize(written) == 28 + 4 * 3, "tabelle.pal's size")


def size_apply(e):
    e.ui.resize("50", "Glatt")
    wait_text(e.s, e.ui.data, size_text(48, 32), "Image Daten")


def toolbar_save(e):
    e.applied("PNG-24")
    e.s.press(e.tool("Speichern"))
    save_as(e.s, os.path.join(e.pictures, "klein"), via=None)
    e.s.find("frame", "%s - [photo.ppm]" % TITLE)
    expect(read_png(os.path.join(e.pictures, "klein.PNG"))[:2] == (48, 32), "klein.PNG's size")


def save_as_onto_a_file(e):
    kept = os.path.join(e.pictures, "klein.PNG")
    with open(kept, "rb") as f:
        first = f.read()
    press_menu(e.s, "Datei", "Speichern unter...")
    dialog = e.s.find("file chooser", SAVE_TITLE)
    e.s.type_into(e.s.find("text", None, root=dialog), os.path.join(e.pictures, "klein"))
    e.s.press(e.s.find("push button", SAVE_BUTTON, root=dialog))
    box = e.s.find("alert")
    expect(kept in alert_text(e.s, box), "the question names the final name")
    e.s.press(e.s.find("push button", NO, root=box))
    save_as(e.s, os.path.join(e.pictures, "zweites"), via=None)
    expect(os.path.exists(os.path.join(e.pictures, "zweites.PNG")), "zweites.PNG is written")
    with open(kept, "rb") as f:
        expect(f.read() == first, "klein.PNG was replaced after No")


def zoom_levels(e):
    e.s.choose(e.s.find("page tab", "Original"), None)
    previous = None
    for level in ZOOM_LEVELS:
        open_menus(e.s, "Ansicht", "Zoomfaktor")
        if previous:
            wait_checked(e.s, previous)
        e.s.press(menu_item(e.s, level))
        previous = level
    open_menus(e.s, "Ansicht", "Zoomfaktor")
    wait_checked(e.s, previous)
    e.s.press(menu_item(e.s, "Tatsächliche Pixel"))


def zoom_fit(e):
    open_menus(e.s, "Ansicht")
    wait_checked(e.s, "Tatsächliche Pixel")  # the row before
    e.s.press(menu_item(e.s, "Auf Fenstergröße anpassen"))
    open_menus(e.s, "Ansicht")
    wait_checked(e.s, "Tatsächliche Pixel", False)  # the fitted level is another one
    e.s.press(menu_item(e.s, "Immer auf Fenstergröße"))
    open_menus(e.s, "Ansicht")
    wait_checked(e.s, "Immer auf Fenstergröße")
    e.s.press(menu_item(e.s, "Immer auf Fenstergröße"))


def bar_toggle(item, role, name):
    def toggle(e):
        bar = e.s.find(role, name, root=e.frame)
        expect(showing(e.s, bar), "the %s shows" % item)
        press_menu(e.s, "Ansicht", item)
        qvdrive.wait_until(lambda: not showing(e.s, bar), "the %s goes" % item)
        press_menu(e.s, "Ansicht", item)
        qvdrive.wait_until(lambda: showing(e.s, bar), "the %s comes back" % item)
    return toggle


def started(command, line):
    """A menu path or a toolbar button; `line` is what the stand-in notes (or a test of its line)."""
    def start(e):
        if isinstance(command, tuple):
            press_menu(e.s, *command)
        else:
            e.s.press(e.tool(command))
        recorded(e.record, line if line != "help" else e.opens_help)
    return start


def find_named(s, root, name):
    """The control below root with this name, whatever its role."""
    def look():
        root.clearCache()
        return next((node for node in walk(root) if node.name == name), None)
    return qvdrive.wait_until(look, "a control named %r" % name)


def options(button, browse=False):
    def press(e):
        press_menu(e.s, "Werkzeuge", "Optionen...")
        dialog = e.s.find("frame", "Optionen")  # a dialog's window, on a display without a manager
        if browse:
            # Its folder picker opens inside the press: clicked with the pointer, as a user does.
            e.s.click(e.s.find("push button", "Durchsuchen", root=dialog))
            picker = e.s.find("file chooser", "Choose Directory Name:")
            e.s.press(e.s.find("push button", PICKER_CANCEL, root=picker))
            qvdrive.wait_until(lambda: e.s.gone(picker), "the folder picker closes")
        e.s.press(e.s.find("push button", button, root=dialog))
        qvdrive.wait_until(lambda: e.s.gone(dialog), "Optionen closes")
    return press


def clipboard_text():
    import gi
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, Gtk
    return Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or ""


def about(e):
    press_menu(e.s, "Hilfe", "Über Quorvane")
    sheet = e.s.find("frame", re.compile("^Über"))
    e.s.press(find_named(e.s, sheet, "Besuchen Sie unsere Homepage"))
    recorded(e.record, HOME_PAGE)
    e.s.choose(e.s.find("page tab", "System Info", root=sheet), None)
    e.s.press(e.s.find("push button", "Kopieren zur Zwischenablage", root=sheet))
    qvdrive.wait_until(lambda: "\n" in clipboard_text(), "the facts are on the clipboard")
    e.s.press(e.s.find("push button", OK, root=sheet))
    qvdrive.wait_until(lambda: e.s.gone(sheet), "the sheet closes")
    press_menu(e.s, "Hilfe", "Über Quorvane")
    sheet = e.s.find("frame", re.compile("^Über"))
    e.s.press(e.s.find("push button", CANCEL, root=sheet))
    qvdrive.wait_until(lambda: e.s.gone(sheet), "the sheet closes")


def close_picture(s, answer):
    """Datei > Schließen, and `answer` to the question about the unsaved copy."""
    press_menu(s, "Datei", "Schließen")
    box = s.find("alert")
    s.press(s.find("push button", answer, root=box))
    qvdrive.wait_until(lambda: s.gone(box), "the question closes")


def close_asked(answer, title):
    def close(e):
        close_picture(e.s, answer)
        e.s.find("frame", title)
    return close


def close_kept(e):
    e.applied("JPEG")
    close_asked(CANCEL, "%s - [photo.ppm *]" % TITLE)(e)


HOME_PAGE = "xdg-open https://www.velbrook.example/"
OK = "OK"


def accelerator(s, name):
    """The key a menu item shows beside its text, as its accessible action names it."""
    action = menu_item(s, name).queryAction()
    return action.getKeyBinding(0).split(";")[-1] if action.nActions else ""


def accelerators(e):
    for menu, item, key in (("Datei", "Öffnen...", "<Alt>o"), ("Datei", "Speichern unter...", "<Primary>a"),
                            ("Datei", "Beenden", "<Alt>F4"), ("Hilfe", "Hilfethemen", "F1")):
        e.s.press(e.s.find("menu", menu))
        shown = accelerator(e.s, item)
        expect(shown == key, "%s > %s shows the key %r, not %r" % (menu, item, shown, key))
        e.s.key("Escape")
        qvdrive.wait_until(lambda: not showing(e.s, menu_item(e.s, item)), "the menu %s closes" % menu)

# Every push button of the main window and every menu command, in the order a user could take them:
# the control, what it needs first (done by the rows above it, or named here), and the effect a user
# sees, checked by the row's function. "Datei > Beenden" ends the drive.
EVERY_CONTROL = [
    ("toolbar Öffnen", "nothing open", toolbar_open),
    ("the menus' keys", "an image open", accelerators),
    ("settings Anwenden", "a target chosen", settings_apply),
    ("Farbtabelle Laden...", "a GIF applied", palette_load),
    ("Farbtabelle Speichern...", "a table", palette_save),
    ("Imagegröße Anwenden", "50 % typed", size_apply),
    ("toolbar Speichern", "PNG-24 applied", toolbar_save),
    ("Datei > Speichern unter...", "the name of a file there", save_as_onto_a_file),
    ("Ansicht > Zoomfaktor > each, Tatsächliche Pixel", "the Original tab", zoom_levels),
    ("Ansicht > Auf Fenstergröße anpassen, Immer auf Fenstergröße", "a level set", zoom_fit),
    ("Ansicht > Werkzeugleiste", "the bar shown", bar_toggle("Werkzeugleiste", "tool bar", None)),
    ("Ansicht > Statusleiste", "the bar shown", bar_toggle("Statusleiste", "status bar", None)),
    ("Werkzeuge > Software Update", "", started(("Werkzeuge", "Software Update"), HOME_PAGE)),
    ("Hilfe > Internet > Homepage", "", started(("Hilfe", "Internet", "Homepage"), HOME_PAGE)),
    ("Hilfe > Hilfethemen", "", started(("Hilfe", "Hilfethemen"), "help")),
    ("toolbar Hilfe", "", started("Hilfe", "help")),
    ("Werkzeuge > Batch Wizard", "", started(("Werkzeuge", "Batch Wizard"), "QvWizard ")),
    ("toolbar Batch Wizard", "", started("Batch Wizard", "QvWizard ")),
    ("Werkzeuge > Optionen... > Durchsuchen, Abbrechen", "", options(CANCEL, browse=True)),
    ("Werkzeuge > Optionen... > OK", "", options(OK)),
    ("Hilfe > Über Quorvane > Homepage, Kopieren zur Zwischenablage, OK, Abbrechen", "", about),
    ("Datei > Schließen, Abbrechen", "JPEG applied", close_kept),
    ("Datei > Schließen, Nein", "the copy unsaved", close_asked(NO, TITLE)),
]


def run_every(s, home, pictures, record, help_page):
    e = Every(s, home, pictures, record, help_page)
    for control, _needs, row in EVERY_CONTROL:
        try:
            row(e)
        except AssertionError as failure:
            raise AssertionError("%s: %s" % (control, failure)) from failure
    wait_text(s, e.ui.data, "", "Image Daten")
    s.screenshot("qvmain-every.png")


class CursorWatch(threading.Thread):
    """Looks at the pointer's cursor every few milliseconds, through a connection of its own to
    the X server, which answers while the program is too busy to answer the accessibility bus."""

    def __init__(self):
        super().__init__(daemon=True)
        self.cursor = xcursor.Cursor()
        self.looks = []  # (time, the wait cursor shown)
        self.stop = threading.Event()

    def run(self):
        while not self.stop.is_set():
            self.looks.append((time.monotonic(), self.cursor.is_wait()))
            time.sleep(0.002)

    def waited_since(self, start):
        return any(wait for at, wait in self.looks if at >= start)

    def idle_again(self):
        qvdrive.wait_until(lambda: not self.cursor.is_wait(), "the wait cursor goes", 120)


def drive_busy(program, artifacts):
    """Each long step, begun while the pointer lies over the picture: the wait cursor shows before
    the step is done, and the ordinary cursor comes back after it."""
    home = tempfile.mkdtemp(prefix="qvmain-busy-")
    watch = None
    try:
        env, conf = places(home)
        with open(conf, "w") as f:
            f.write("[Options]\nDefaultImageFolder=%s\n" % home)
        # Noise, which every encoder works on for a while.
        width, height = 2400, 1600
        with open(os.path.join(home, "rauschen.ppm"), "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (width, height) + os.urandom(width * height * 3))
        with qvdrive.Session([program], artifacts, name="QvMain-busy", env=env) as s:
            ui = Optimizer(s)
            watch = CursorWatch()
            watch.start()
            picture = find_named(s, s.find("frame", TITLE), "Bild")
            s.point_at(picture)

            def step(what, act):
                start = time.monotonic()
                act()
                expect(watch.waited_since(start), "no wait cursor while the program %s" % what)
                watch.idle_again()

            def opened():
                ui.open("rauschen.ppm")
                wait_text(s, ui.data, size_text(width, height), "Image Daten")

            def applied():
                s.choose(ui.format, "PNG-24")
                s.press(ui.apply)
                s.find("frame", "%s - [rauschen.ppm *]" % TITLE, timeout=120)  # slow under the sanitizers
                qvdrive.wait_until(lambda: not s.has_state(ui.apply, qvdrive.pyatspi.STATE_SENSITIVE),
                                   "Anwenden is done", 120)

            def resized():
                ui.resize("50", "Glatt")
                wait_text(s, ui.data, size_text(width // 2, height // 2), "Image Daten")

            def saved():
                save_as(s, os.path.join(home, "klein"))
                s.find("frame", "%s - [rauschen.ppm]" % TITLE, timeout=120)
                expect(read_png(os.path.join(home, "klein.PNG"))[:2] == (width // 2, height // 2),
                       "klein.PNG's size")

            # The choice of the format applies nothing by itself ("Auto. anwenden" is off).
            step("opens and applies a picture", opened)
            step("applies PNG-24", applied)
            step("resizes the picture", resized)
            step("saves the picture", saved)
            s.screenshot("qvmain-busy.png")
            press_menu(s, "Datei", "Beenden")
            expect(s.wait_for_exit() == 0, "QvMain ended badly\n%s" % s.output()[-3000:])
    finally:
        if watch is not None:
            watch.stop.set()
            watch.join()
            watch.cursor.close()
        shutil.rmtree(home, ignore_errors=True)


def focused_control(s, picture):
    """The control that has the keyboard, as "role name"; "picture" for the picture's view; "a list"
    when the tree shows none (a list's keyboard lies on its inner button, which the tree hides)."""
    s.app.clearCache()
    for node in s._walk(s.app):
        try:
            if not node.getState().contains(qvdrive.pyatspi.STATE_FOCUSED):
                continue
            inside = node
            while inside is not None:
                if inside == picture:
                    return "picture"
                inside = inside.parent
            captions = s.captions(node)
            return "%s %s" % (node.getRoleName(), captions[0] if captions else node.name)
        except Exception:  # the tree changes under us while the program works
            continue
    return "a list"


# The controls of the frame in the order Tab reaches them from the picture (lists unnamed: the
# tree does not tell which list has the keyboard), with a picture open and nothing to apply.
TAB_ORDER = ["picture", "page tab list ", "a list", "text Qualität", "panel Qualität", "a list", "slider Qualität",
             "check box Auto. anwenden", "page tab list ", "text Breite", "text Höhe", "text Prozent",
             "check box Porportionen erzwingen", "a list"]


def go_round(s, picture, keys):
    """Presses the keys until the keyboard is back on the picture; the controls it came to."""
    seen = ["picture"]
    for _ in range(3 * len(TAB_ORDER)):
        qvdrive.press_keys(*keys)
        # No two neighbours in the round are alike: the keyboard has moved once another control
        # has it, and stays there (on the way none has it for a moment).
        def moved():
            now = focused_control(s, picture)
            time.sleep(0.15)
            return now if now != seen[-1] and focused_control(s, picture) == now else None
        try:
            seen.append(qvdrive.wait_until(moved, "the keyboard moves on", 10))
        except qvdrive.RigError:
            raise AssertionError("%s does not leave %r: %r" % ("+".join(keys), seen[-1], seen))
        if seen[-1] == "picture":
            return seen
    raise AssertionError("%s never came back to the picture: %r" % ("+".join(keys), seen))


def drive_keys(program, artifacts):
    home = tempfile.mkdtemp(prefix="qvmain-keys-")
    try:
        env, conf = places(home)
        with open(conf, "w") as f:
            f.write("[Options]\nDefaultImageFolder=%s\n" % home)
        drive_pictures.write_ppm(os.path.join(home, "photo.ppm"), 96, 64, all_differ)
        with qvdrive.Session([program], artifacts, name="QvMain-keys", env=env) as s:
            ui = Optimizer(s)
            ui.open("photo.ppm")
            frame = s.find("frame", "%s - [photo.ppm]" % TITLE)
            picture = find_named(s, frame, "Bild")
            s.click(picture)
            qvdrive.wait_until(lambda: focused_control(s, picture) == "picture", "the picture has the keyboard")

            forward = go_round(s, picture, ["Tab"])
            expect(forward == TAB_ORDER + ["picture"], "Tab goes round %r" % forward)
            backward = go_round(s, picture, ["Shift_L", "Tab"])
            expect(backward == list(reversed(forward)), "Shift+Tab goes round %r" % backward)

            # Typed keys reach the field Tab comes to: its text is selected and replaced.
            for _ in range(TAB_ORDER.index("text Breite")):
                qvdrive.press_keys("Tab")
            qvdrive.wait_until(lambda: focused_control(s, picture) == "text Breite", "Breite has the keyboard")
            for digit in ("4", "8"):
                qvdrive.press_keys(digit)
            wait_text(s, ui.field("Breite"), "48", "Breite")
            wait_text(s, ui.field("Höhe"), "32", "Höhe")  # the locked proportions follow

            # The picture keeps its arrow keys: at 1000 % the right arrow scrolls it.
            press_menu(s, "Ansicht", "Zoomfaktor", "1000%")
            s.click(picture)
            qvdrive.wait_until(lambda: focused_control(s, picture) == "picture", "the picture has the keyboard")
            bars = s.find_all("scroll bar", root=picture, showing=True)
            across = [b for b in bars if b.getState().contains(qvdrive.pyatspi.STATE_HORIZONTAL)][0]
            before = across.queryValue().currentValue
            qvdrive.press_keys("Right")
            qvdrive.wait_until(lambda: across.queryValue().currentValue > before, "the right arrow scrolls the picture")
            expect(focused_control(s, picture) == "picture", "the arrow left the picture")
            s.screenshot("qvmain-keys.png")
            press_menu(s, "Datei", "Beenden")
            expect(s.wait_for_exit() == 0, "QvMain ended badly\n%s" % s.output()[-3000:])
    finally:
        shutil.rmtree(home, ignore_errors=True)


@contextlib.contextmanager
def opened_photo(program, artifacts, name):
    """QvMain with a small picture opened through "Öffnen..." and its file dialog, and nothing
    touched since; yields the session and the picture's view."""
    home = tempfile.mkdtemp(prefix="qvmain-%s-" % name)
    try:
        env, conf = places(home)
        with open(conf, "w") as f:
            f.write("[Options]\nDefaultImageFolder=%s\n" % home)
        drive_pictures.write_ppm(os.path.join(home, "photo.ppm"), 96, 64, all_differ)
        with qvdrive.Session([program], artifacts, name="QvMain-" + name, env=env) as s:
            Optimizer(s).open("photo.ppm")
            picture = find_named(s, s.find("frame", "%s - [photo.ppm]" % TITLE), "Bild")
            yield s, picture
            s.screenshot("qvmain-%s.png" % name)
            press_menu(s, "Datei", "Beenden")
            expect(s.wait_for_exit() == 0, "QvMain ended badly\n%s" % s.output()[-3000:])
    finally:
        shutil.rmtree(home, ignore_errors=True)


def drive_first_tab(program, artifacts):
    """The picture just opened has the keyboard, and from it each Tab is one step round the frame,
    the first as the others."""
    with opened_photo(program, artifacts, "first-tab") as (s, picture):
        qvdrive.wait_until(lambda: focused_control(s, picture) == "picture", "the opened picture has the keyboard",
                           10, lambda: "it is on %r" % focused_control(s, picture))
        forward = go_round(s, picture, ["Tab"])
        expect(forward == TAB_ORDER + ["picture"], "Tab goes round %r" % forward)


def drive_quality_keys(program, artifacts):
    """In the quality field, reached with Tab, every Up and Down steps the quality by one, the first
    press as the others, and the keyboard stays in the field, also when the step's automatic apply
    brings the "Optimiert" tab to the front."""
    with opened_photo(program, artifacts, "quality-keys") as (s, picture):
        optimized = s.find("page tab", "Optimiert")
        s.choose(s.find("page tab", "Original"), None)
        automatic = s.find("check box", "Auto. anwenden")
        s.press(automatic)
        s.wait_for_state(automatic, qvdrive.pyatspi.STATE_CHECKED)
        s.click(picture)
        qvdrive.wait_until(lambda: focused_control(s, picture) == "picture", "the picture has the keyboard")
        for _ in range(TAB_ORDER.index("text Qualität")):
            qvdrive.press_keys("Tab")
        qvdrive.wait_until(lambda: focused_control(s, picture) == "text Qualität", "Qualität has the keyboard")
        quality = s.find("text", "Qualität")
        wait_text(s, quality, "60", "Qualität")
        level = 60
        for key in ("Up", "Up", "Down", "Down", "Down"):
            level += 1 if key == "Up" else -1
            qvdrive.press_keys(key)
            qvdrive.wait_until(lambda: s.text(quality) == str(level), "%s steps the quality to %d" % (key, level),
                               10, lambda: "it reads %r" % s.text(quality))
            expect(focused_control(s, picture) == "text Qualität",
                   "%s took the keyboard to %r" % (key, focused_control(s, picture)))
        expect(s.has_state(optimized, qvdrive.pyatspi.STATE_SELECTED), "the steps were not applied")
        close_picture(s, NO)  # the applied steps are not kept


def drive():
    mode = sys.argv[1]
    if mode == "size":
        drive_size(*sys.argv[2:4])
    elif mode == "start":
        drive_start(*sys.argv[2:4])
    elif mode == "start-one":
        print(repr(start_states(*sys.argv[2:5])))
    elif mode == "every":
        drive_every(*sys.argv[2:4])
    elif mode == "busy":
        drive_busy(*sys.argv[2:4])
    elif mode == "keys":
        drive_keys(*sys.argv[2:4])
    elif mode == "first-tab":
        drive_first_tab(*sys.argv[2:4])
    elif mode == "quality-keys":
        drive_quality_keys(*sys.argv[2:4])
    else:
        raise AssertionError("unknown drive %r" % mode)


qvdrive.run(drive)
