"""Drives QvWizard through a cancelled run, as a user cancels it: a run of large pictures is under
way, "Abbrechen" and "Ja" close the window; the program then ends soon, with status 0, having
written no file past the one it was at and no partial file under any name; and a wizard started as
soon as the window has gone shows a window of its own.
Usage: wizard_cancel_drive.py QvWizard ARTIFACTS [gif|j2k]
gif (the default): six pictures to GIF on every thread, cancelled during the second.
j2k: two photographs of 12000 x 9000 to JPEG 2000 on one thread (what a busy machine gives),
cancelled as the first begins; the program ends within 30 s of "Ja" whatever the file in hand
would still take."""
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
# A correctness bound for the end after "Ja", far below what it took when the pictures read ahead
# were all still encoded; not a measure of speed. A slow build gets four times what its first
# picture took, if that is more.
GIF_END_WITHIN = 20.0
# After "Ja" the program ends when the worker has ended, 30 seconds later at the latest: a file in
# hand that does not fit in that time is abandoned, whatever the build's speed.
LATEST_END = 30.0


class Case:
    def __init__(self, target, extension, width, height, count, cancel_at, threads=None):
        self.target, self.extension = target, extension
        self.width, self.height, self.count = width, height, count
        self.cancel_at = cancel_at  # the cancel comes once this picture's status line is up
        self.threads = threads
        self.names = ["bild%02d.png" % i for i in range(1, count + 1)]

    def end_within(self, one_picture):
        if self.target == "GIF":
            return max(GIF_END_WITHIN, 4 * one_picture)
        return LATEST_END


CASES = {
    # Large enough that the run is still going when the cancel comes, small enough for a quick test.
    "gif": Case("GIF", ".gif", 6000, 4000, 6, cancel_at=2),
    "j2k": Case("JPEG2000", ".j2k", 12000, 9000, 2, cancel_at=1, threads="1"),
}


expect = wizard_rig.expect


def button(s, name):
    return s.find("push button", name, showing=True)


def write_picture(path, case, shift):
    """A colourful PNG of the case's size, each row a slice of one long band of colours: large to
    convert, small on disk."""
    width, height = case.width, case.height
    band = bytes(((x * 5 + shift) & 255, (x * 7) & 255, (x * 3 + 2 * shift) & 255)[c]
                 for x in range(width + height) for c in range(3))
    drive_pictures.write_png(path, width, height, lambda y: band[3 * y:3 * (y + width)])


def choose_named(s, node, item):
    items = [s.text(i) for i in s.find_all("menu item", root=node)]
    expect(item in items, "the list has no item %r; it has %r" % (item, items))
    node.querySelection().selectChild(items.index(item))


def start_run(s, case):
    """From the welcome page to a running run over every picture to the case's target, beside the
    sources."""
    s.find("frame", TITLE)
    s.press(button(s, "Weiter >"))
    s.press(button(s, "Hinzufügen..."))
    s.open_in_file_dialog(case.names)
    s.press(button(s, "Weiter >"))
    formats = s.find("combo box", "Zielformat", showing=True)
    choose_named(s, formats, case.target)
    if case.target == "GIF":
        colours = s.find("combo box", "Farben")
        qvdrive.wait_until(lambda: s.has_state(colours, qvdrive.pyatspi.STATE_SHOWING), "the GIF options show")
    s.press(button(s, "Weiter >"))
    s.find("radio button", re.compile("^Kodierte Bilder im selben Ordner"), showing=True)
    s.press(button(s, "Weiter >"))
    sentence = s.find("label", re.compile("ausgewählt"), showing=True)
    read = " ".join(s.text(sentence).split())
    expect(read.startswith("%d Dateien ausgewählt. Zielformat %s" % (case.count, case.target)),
           "the ready page reads %r" % read)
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


def cancel_run(s, status, cancel, case):
    """Waits for the picture the cancel comes at and confirms the cancel: the time of "Ja" and what
    one picture took before it (for the GIF case: its bound of the end scales with it)."""
    pattern = "^Kodiere Bild %%s of %d" % case.count
    s.wait_for_text(status, re.compile(pattern % "[0-9]+"), timeout=300)
    first = time.monotonic()
    if case.cancel_at > 1:
        # During a later picture, as a user who changed their mind.
        s.wait_for_text(status, re.compile(pattern % ("[%d-9]" % case.cancel_at)), timeout=300)
    one_picture = time.monotonic() - first
    s.click(cancel)  # the question runs inside the press
    question = s.find("label", "Sind Sie sicher das Sie das Kodieren abbrechen möchten?", showing=True)
    box = question
    while box.getRoleName() != "alert":
        box = box.parent
    s.screenshot("qvwizard-cancel-question.png")
    s.press(s.find("push button", re.compile("^(_?Yes|_?Ja)$"), root=box))
    return time.monotonic(), one_picture


def walk(program, artifacts, env, pictures, case):
    # A sanitizer build takes long to make the thumbnails of large pictures.
    with qvdrive.Session([program], artifacts, name="QvWizard-cancel", env=env, timeout=300) as s:
        status, cancel = start_run(s, case)
        expect(any(title == TITLE for _, title, _, _ in xstack.shown_windows("QvWizard")),
               "the display shows no window %r of QvWizard" % TITLE)
        confirmed, one_picture = cancel_run(s, status, cancel, case)
        # Seen on the display, not asked of the program, which may be busy with its wind-down.
        qvdrive.wait_until(lambda: not any(title == TITLE for _, title, _, _ in xstack.shown_windows("QvWizard")),
                           "the wizard's window goes after Ja")

        second, log = second_wizard(s, env, artifacts)
        try:
            other = s.find_app("QvWizard")
            cancel = s.find("push button", "Abbrechen", root=other)
            s.screenshot("qvwizard-cancel-second-start.png")

            left = case.end_within(one_picture) - (time.monotonic() - confirmed)
            ended = s.wait_for_exit(timeout=max(left, 0.1))
            print("QvWizard ended %.1f s after Ja" % (time.monotonic() - confirmed))
            expect(ended == 0, "the cancelled wizard ended with status %s\n%s" % (ended, s.output()[-3000:]))

            s.press(cancel)
            expect(second.wait(30) == 0, "the second wizard ended badly")
        finally:
            if second.poll() is None:
                second.terminate()
                second.wait(10)
            log.close()
    check_outputs(pictures, case)


def whole(data, case):
    """Whether `data` is a whole file of the case's target and size."""
    if case.extension == ".gif":
        return (data[:6] in (b"GIF87a", b"GIF89a") and struct.unpack("<HH", data[6:10]) == (case.width, case.height)
                and data[-1:] == b";")
    # A J2K code stream: SOC, then SIZ with the picture's size, and EOC at its end.
    return (data[:4] == b"\xff\x4f\xff\x51" and struct.unpack(">II", data[8:16]) == (case.width, case.height)
            and data[-2:] == b"\xff\xd9")


def check_outputs(pictures, case):
    """The files before the one in hand were written whole, in list order; nothing after it, and
    no file half written under any name."""
    entries = sorted(os.listdir(pictures))
    outputs = [n for n in entries if n not in case.names]
    written = ["bild%02d%s" % (i, case.extension) for i in range(1, len(outputs) + 1)]
    expect(outputs == written, "after the cancel the folder holds %r" % entries)
    expect(len(outputs) < case.count, "the run was not cancelled: every picture was written")
    for name in outputs:
        with open(os.path.join(pictures, name), "rb") as f:
            expect(whole(f.read(), case), "%s is no whole %s of the picture" % (name, case.target))


def drive():
    program, artifacts = sys.argv[1], os.path.abspath(sys.argv[2])
    mode = sys.argv[3] if len(sys.argv) > 3 else "gif"
    expect(mode in CASES, "unknown case %r; known: %s" % (mode, ", ".join(sorted(CASES))))
    case = CASES[mode]
    home = tempfile.mkdtemp(prefix="qvwizard-cancel-")
    pictures = os.path.join(home, "Bilder")
    os.makedirs(pictures)
    for i, name in enumerate(case.names):
        write_picture(os.path.join(pictures, name), case, 17 * i)
    env = wizard_rig.environment(home)
    if case.threads:
        env["QV_THREADS"] = case.threads
    here = os.getcwd()
    os.chdir(pictures)  # the open dialog starts in the folder the program was started in
    try:
        walk(program, artifacts, env, pictures, case)
    finally:
        os.chdir(here)
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
