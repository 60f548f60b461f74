"""Drives QvWizard as a user does, from the welcome page to the results and back: the empty image
list is refused with a balloon; three pictures are added through the file dialog; every target
format shows its own options; PNG-8 beside the sources is encoded, and the files are checked;
a second run into the same folder asks before each existing output, replaces one and keeps one;
"Beenden" ends with status 0. A second start while the first runs ends at once with status 0 and leaves the first
running. Screenshots are kept along the way."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The helper is read from the source tree, which a test run leaves as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import qvdrive  # noqa: E402
import wizard_rig  # noqa: E402
import drive_pictures  # noqa: E402

TITLE = "Velbrook Quorvane 2004 Batch Wizard"
WELCOME = ("Der Velbrook Quorvane 2004 Batch Wizard wird Sie durch den Prozess der "
           "Stapelverarbeitung mehrerer Bilder auf Ihrem Computer führen. Klicken Sie auf Weiter, "
           "um den Prozess zu starten.")
READY = ("3 Dateien ausgewählt. Zielformat PNG-8, 256 Farben, Dithering Diffusion. "
         "Schreibe in Originalordner; Zum Überschreiben Nachfragen.")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def showing(s, node):
    return s.has_state(node, qvdrive.pyatspi.STATE_SHOWING)


def choose_named(s, node, item):
    """Chooses `item` in a choice list that carries a name of its own, so that its name is not
    what it shows: the choice is seen by what it changes on the page."""
    items = [s.text(i) for i in s.find_all("menu item", root=node)]
    expect(item in items, "the list %r has no item %r; it has %r" % (node.name, item, items))
    node.querySelection().selectChild(items.index(item))


# --- the pictures: written here, in three formats the kit reads -----------------------------------

SOURCES = (("foto.ppm", drive_pictures.write_ppm, (96, 64)), ("streifen.bmp", drive_pictures.write_bmp, (41, 30)),
           ("verlauf.pgm", drive_pictures.write_pgm, (64, 16)))


# --- the drive ------------------------------------------------------------------------------------

def drive():
    program, artifacts = sys.argv[1], sys.argv[2]
    # Both copies share one home and runtime folder, so that the second finds the first.
    home = tempfile.mkdtemp(prefix="qvwizard-home-")
    env = wizard_rig.environment(home)
    pictures = os.path.join(home, "Bilder")
    os.makedirs(pictures)
    for name, write, size in SOURCES:
        write(os.path.join(pictures, name), *size)
    # The open dialog starts in the folder the program was started in.
    here = os.getcwd()
    os.chdir(pictures)
    try:
        walk(program, os.path.abspath(os.path.join(here, artifacts)), env, pictures)
    finally:
        os.chdir(here)
        shutil.rmtree(home, ignore_errors=True)


def walk(program, artifacts, env, pictures):
    with qvdrive.Session([program], artifacts, name="QvWizard", env=env) as s:
        s.find("frame", TITLE)
        welcome = s.find("label", re.compile("^Der Velbrook Quorvane 2004 Batch Wizard"))
        read = " ".join(s.text(welcome).split())
        expect(read == WELCOME, "the welcome page reads %r" % read)
        s.screenshot("qvwizard-welcome.png")
        back = s.find("push button", "< Zurück")
        expect(not s.has_state(back, qvdrive.pyatspi.STATE_SENSITIVE), "Back is enabled on the first page")
        second_start(s, program, env)

        s.press(s.find("push button", "Weiter >"))
        s.wait_for_state(back, qvdrive.pyatspi.STATE_SENSITIVE)
        add_images(s)
        s.press(s.find("push button", "Weiter >"))
        choose_target(s)
        s.press(s.find("push button", "Weiter >"))

        # The output folder page: beside the sources, asking before an overwrite.
        same = s.find("radio button", re.compile("^Kodierte Bilder im selben Ordner"), showing=True)
        expect(s.has_state(same, qvdrive.pyatspi.STATE_CHECKED), "the sources' folder is not chosen")
        s.screenshot("qvwizard-folder.png")
        s.press(s.find("push button", "Weiter >"))

        sentence = s.find("label", re.compile("ausgewählt"), showing=True)
        read = " ".join(s.text(sentence).split())
        expect(read == READY, "the ready page reads %r" % read)
        s.screenshot("qvwizard-ready.png")

        s.press(s.find("push button", "Weiter >"))
        outputs = [os.path.join(pictures, os.path.splitext(name)[0] + ".png") for name, _, _ in SOURCES]
        read_results(s, "3 Bilder bearbeitet 0 Fehler.", pictures, outputs)
        for path, (_, _, (width, height)) in zip(outputs, SOURCES):
            facts = wizard_rig.png_facts(path)
            expect(facts[:2] == (width, height), "%s is %dx%d" % (path, facts[0], facts[1]))
            expect(facts[3] == 3, "%s has colour type %d, no palette" % (path, facts[3]))
        s.screenshot("qvwizard-results.png")

        second_run(s, pictures, outputs)

        s.press(s.find("push button", "Beenden"))
        status = s.wait_for_exit()
        expect(status == 0, "QvWizard ended with status %s\n%s" % (status, s.output()[-4000:]))


def answer_box(s, text, button):
    """Waits for the message box that reads `text` and presses its button `button` (a pattern)."""
    label = s.find("label", text, showing=True, timeout=120)
    box = label
    while box.getRoleName() != "alert":
        box = box.parent
    s.press(s.find("push button", button, root=box))
    qvdrive.wait_until(lambda: s.gone(label), "the box %r closes" % text)


def second_run(s, pictures, outputs):
    """Back from the results, Next over the output folder and the ready page: the same files into
    the same folder again. Each existing output is asked for; one is replaced, one is kept."""
    kept = outputs[1]
    with open(kept, "rb") as f:
        kept_bytes = f.read()
    kept_stat = os.stat(kept)
    replaced_inodes = {p: os.stat(p).st_ino for p in (outputs[0], outputs[2])}

    s.press(s.find("push button", "< Zurück", showing=True))
    s.find("radio button", re.compile("^Kodierte Bilder im selben Ordner"), showing=True)
    expect(s.find("push button", "Abbrechen", showing=True), "Cancel does not read Abbrechen again")
    s.press(s.find("push button", "Weiter >"))
    sentence = s.find("label", re.compile("ausgewählt"), showing=True)
    read = " ".join(s.text(sentence).split())
    expect(read == READY, "the ready page reads %r the second time" % read)
    s.press(s.find("push button", "Weiter >"))

    yes, no = "Ja", "Nein"
    for path, button in zip(outputs, (yes, no, yes)):
        name = os.path.basename(path)
        answer_box(s, "'%s' besteht bereits. Möchten Sie es überschreiben?" % name, button)

    sources = [os.path.join(pictures, name) for name, _, _ in SOURCES]
    read_results(s, "3 Bilder bearbeitet 1 Fehler.", pictures, [outputs[0], outputs[2]])
    declined = s.find("table cell", "Übersprungen ('Nein' zum Überschreiben)", showing=True)
    expect(declined, "no row tells the declined file")
    # The log is a text inside the scrolled pane that carries its name.
    log = s.find("text", root=s.find("scroll pane", "Protokoll"))
    s.wait_for_text(log, "Kodiere von 'foto.ppm' nach 'foto.png' ...\n"
                         "Überspringe '%s'. Überschreiben von '%s' nicht erlaubt.\n"
                         "Kodiere von 'verlauf.pgm' nach 'verlauf.png' ...\n" % (sources[1], kept))
    s.screenshot("qvwizard-second-results.png")

    with open(kept, "rb") as f:
        expect(f.read() == kept_bytes, "the declined %s was changed" % kept)
    after = os.stat(kept)
    expect((after.st_ino, after.st_mtime_ns) == (kept_stat.st_ino, kept_stat.st_mtime_ns),
           "the declined %s was written again" % kept)
    for path, inode in replaced_inodes.items():
        expect(os.stat(path).st_ino != inode, "%s was not written again" % path)
        facts = wizard_rig.png_facts(path)
        expect(facts[3] == 3, "%s has colour type %d, no palette" % (path, facts[3]))


def second_start(s, program, env):
    """A second copy hands over to the first and ends without a window."""
    second_env = dict(os.environ, **env)
    second_env.update(GTK_MODULES="", NO_AT_BRIDGE="1")
    second = subprocess.run([program], env=second_env,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    expect(second.returncode == 0, "the second copy ended with status %s: %r"
           % (second.returncode, second.stderr[-2000:]))
    expect(s.find("frame", TITLE, showing=True), "the first copy's wizard is gone")


def add_images(s):
    # Next without a file keeps the page and says why in a balloon.
    add = s.find("push button", "Hinzufügen...", showing=True)
    s.press(s.find("push button", "Weiter >"))
    balloon = s.find("label", "Keine Imagedatei", showing=True)
    expect(s.find("push button", "Hinzufügen...", showing=True), "Next left the empty image list")
    s.screenshot("qvwizard-images-empty.png")
    # A click closes the balloon, which would otherwise take the next click itself.
    s.click(balloon)
    qvdrive.wait_until(lambda: s.gone(balloon), "the balloon closes")

    # The dialog opens just after the press, which returns first.
    s.press(add)
    s.open_in_file_dialog([name for name, _, _ in SOURCES])
    # The list draws its rows itself, out of the accessibility tree's reach: the ready page counts
    # them.
    s.screenshot("qvwizard-images.png")


def choose_target(s):
    """Every format shows its own options; PNG-8 stays chosen."""
    formats = s.find("combo box", "Zielformat", showing=True)
    quality = s.find("text", "Qualitätsstufe")
    expect(s.text(quality) == "60", "the quality field reads %r" % s.text(quality))
    colours = s.find("combo box", "Farben")
    for name, quality_shown, palette_shown in (("JPEG2000", True, False), ("PNG-24", False, False),
                                               ("GIF", False, True), ("JPEG", True, False),
                                               ("PNG-8", False, True)):
        choose_named(s, formats, name)
        qvdrive.wait_until(lambda: showing(s, quality) == quality_shown
                           and showing(s, colours) == palette_shown,
                           "the options of %s show" % name)
        s.screenshot("qvwizard-target-%s.png" % name.lower())


def grouped_bytes(total):
    return "{:,} bytes".format(total) if total < 1024 * 1024 else "{:,} KB".format(total // 1024 + 1)


def read_results(s, summary, pictures, written):
    """Waits for the results page and reads its summary and the totals beside their captions."""
    s.find("push button", "Beenden", showing=True, timeout=120)
    s.find("label", summary, showing=True)
    sources = sum(os.path.getsize(os.path.join(pictures, name)) for name, _, _ in SOURCES)
    outputs = sum(os.path.getsize(p) for p in written)
    count = len(SOURCES)
    for caption, expected in (("Gesamte Originalgröße:", grouped_bytes(sources)),
                              ("Gesamte optimierte Größe:", grouped_bytes(outputs)),
                              ("Dursch. Originalgröße:", grouped_bytes(sources // count)),
                              ("Dursch. optimierte Größe:", grouped_bytes(outputs // len(written)))):
        values = [n for n in s.find_all("label", caption, showing=True) if s.text(n) != caption]
        expect(len(values) == 1, "no single value beside %r" % caption)
        s.wait_for_text(values[0], expected)


qvdrive.run(drive)
