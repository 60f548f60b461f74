"""Drives QvWizard through a cancelled run, as a user cancels it: a run of several large pictures to
GIF is under way, "Abbrechen" and "Ja" close the window; the program then ends soon, with status
0, having written no file past the one it was at and no partial file; and a wizard started as soon
as the window has gone shows a window of its own. Usage: wizard_cancel_drive.py QvWizard ARTIFACTS."""
import os
import re
import shutil
import subprocess
import sys
import struct
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import qvdrive  # noqa: E402
import wizard_rig  # noqa: E402
import xstack  # noqa: E402
import drive_pictures  # noqa: E402

TITLE = "Velbrook Quorvane 2004 Batch Wizard"
# Large enough that the run is still going when the cancel comes, small enough for a quick test.
WIDTH, HEIGHT, COUNT = 6000, 4000, 6
NAMES = ["bild%02d.png" % i for i in range(1, COUNT + 1)]
# A correctness bound for the end after "Ja", far below what it took when the pictures read ahead
# were all still encoded; not a measure of speed. A slow build gets four times what its first
# picture took, if that is more.
END_WITHIN = 20.0


expect = wizard_rig.expect


def button(s, name):
    return s.find("push button", name, showing=True)


def write_picture(path, shift):
    """A colourful PNG of WIDTH x HEIGHT, each row a slice of one long band of colours: large to
    convert, small on disk."""
    band = bytes(((x * 5 + shift) & 255, (x * 7) & 255, (x * 3 + 2 * shift) & 255)[c]
                 for x in range(WIDTH + HEIGHT) for c in range(3))
    drive_pictures.write_png(path, WIDTH, HEIGHT, lambda y: band[3 * y:3 * (y + WIDTH)])


def choose_named(s, node, item):
    items = [s.text(i) for i in s.find_all("menu item", root=node)]
    expect(item in items, "the list has no item %r; it has %r" % (item, items))
    node.querySelection().selectChild(items.index(item))


def start_run(s):
    """From the welcome page to a running PNG-8 run over every picture, beside the sources."""
    s.find("frame", TITLE)
    s.press(button(s, "Weiter >"))
    s.press(button(s, "Hinzufügen..."))
    s.open_in_file_dialog(NAMES)
    s.press(button(s, "Weiter >"))
    formats = s.find("combo box", "Zielformat", showing=True)
    choose_named(s, formats, "GIF")
    colours = s.find("combo box", "Farben")
    qvdrive.wait_until(lambda: s.has_state(colours, qvdrive.pyatspi.STATE_SHOWING), "the GIF options show")
    s.press(button(s, "Weiter >"))
    s.find("radio button", re.compile("^Kodierte Bilder im selben Ordner"), showing=True)
    s.press(button(s, "Weiter >"))
    sentence = s.find("label", re.compile("ausgewählt"), showing=True)
    read = " ".join(s.text(sentence).split())
    expect(read.startswith("%d Dateien ausgewählt. Zielformat GIF" % COUNT), "the ready page reads %r" % read)
    # Found before the run starts, so that the cancel comes while it runs.
    status = s.find("label", "Status")
    cancel = button(s, "Abbrechen")
    s.press(button(s, "Weiter >"))
    return status, cancel


def second_wizard(s, env, artifacts):
    """Starts another QvWizard on the same runtime folder, as a user would, with its own log."""
    second_env = dict(os.environ, **env)
    second_env["GTK_MODULES"] = "gail:atk-bridge"
    log = open(os.path.join(artifacts, "QvWizard-cancel-second.log"), "wb")
    return subprocess.Popen([s.argv[0]], env=second_env, stdin=subprocess.DEVNULL, stdout=log,
                            stderr=subprocess.STDOUT, preexec_fn=qvdrive._die_with_parent), log


def walk(program, artifacts, env, pictures):
    with qvdrive.Session([program], artifacts, name="QvWizard-cancel", env=env) as s:
        status, cancel = start_run(s)
        expect(any(title == TITLE for _, title, _, _ in xstack.shown_windows("QvWizard")),
               "the display shows no window %r of QvWizard" % TITLE)
        # During the second picture, as a user who changed their mind. How long the first one took
        # scales the bound of the end for a slow (sanitizer) build.
        s.wait_for_text(status, re.compile("^Kodiere Bild [0-9]+ of %d" % COUNT), timeout=120)
        first = time.monotonic()
        s.wait_for_text(status, re.compile("^Kodiere Bild [2-9] of %d" % COUNT), timeout=300)
        one_picture = time.monotonic() - first
        s.click(cancel)  # the question runs inside the press
        question = s.find("label", "Sind Sie sicher das Sie das Kodieren abbrechen möchten?", showing=True)
        box = question
        while box.getRoleName() != "alert":
            box = box.parent
        s.screenshot("qvwizard-cancel-question.png")
        s.press(s.find("push button", re.compile("^(_?Yes|_?Ja)$"), root=box))
        confirmed = time.monotonic()
        # Seen on the display, not asked of the program, which may be busy with its wind-down.
        qvdrive.wait_until(lambda: not any(title == TITLE for _, title, _, _ in xstack.shown_windows("QvWizard")),
                           "the wizard's window goes after Ja")

        second, log = second_wizard(s, env, artifacts)
        try:
            other = s.find_app("QvWizard")
            cancel = s.find("push button", "Abbrechen", root=other)
            s.screenshot("qvwizard-cancel-second-start.png")

            left = max(END_WITHIN, 4 * one_picture) - (time.monotonic() - confirmed)
            ended = s.wait_for_exit(timeout=max(left, 0.1))
            expect(ended == 0, "the cancelled wizard ended with status %s\n%s" % (ended, s.output()[-3000:]))

            s.press(cancel)
            expect(second.wait(30) == 0, "the second wizard ended badly")
        finally:
            if second.poll() is None:
                second.terminate()
                second.wait(10)
            log.close()

    # The files before the one in hand were written whole, in list order; nothing after it, and no
    # file half written under any name.
    entries = sorted(os.listdir(pictures))
    outputs = [n for n in entries if n not in NAMES]
    written = ["bild%02d.gif" % i for i in range(1, len(outputs) + 1)]
    expect(outputs == written, "after the cancel the folder holds %r" % entries)
    expect(len(outputs) < COUNT, "the run was not cancelled: every picture was written")
    for name in outputs:
        with open(os.path.join(pictures, name), "rb") as f:
            data = f.read()
        expect(data[:6] in (b"GIF87a", b"GIF89a") and struct.unpack("<HH", data[6:10]) == (WIDTH, HEIGHT)
               and data[-1:] == b";", "%s is no whole GIF of the picture" % name)


def drive():
    program, artifacts = sys.argv[1], os.path.abspath(sys.argv[2])
    home = tempfile.mkdtemp(prefix="qvwizard-cancel-")
    pictures = os.path.join(home, "Bilder")
    os.makedirs(pictures)
    for i, name in enumerate(NAMES):
        write_picture(os.path.join(pictures, name), 17 * i)
    env = wizard_rig.environment(home)
    here = os.getcwd()
    os.chdir(pictures)  # the open dialog starts in the folder the program was started in
    try:
        walk(program, artifacts, env, pictures)
    finally:
        os.chdir(here)
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
