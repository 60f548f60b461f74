"""QvMain on a display of 256 colours: the display-mode dialog offers a deeper mode; asking for it,
the refused change is reported once, in a box captioned "Auflösung ändern", and after OK the main
window comes up in the present mode. A second start while the dialog is up ends with status 0 and
brings the dialog to the front."""
import os
import re
import subprocess
import sys
import tempfile
import shutil

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvdrive  # noqa: E402
import xstack  # noqa: E402

CAPTION = "Aufl\u00f6sung \u00e4ndern"


def window_names():
    """The titles of the display's windows, as their _NET_WM_NAME holds them."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, timeout=10).stdout
    names = []
    for wid in re.findall(r"^\s+(0x[0-9a-f]+)", tree, re.M):
        out = subprocess.run(["xprop", "-id", wid, "_NET_WM_NAME"], capture_output=True, timeout=10).stdout
        found = re.search(rb'= "(.*)"', out)
        if found:
            names.append(found.group(1).decode("utf-8", "replace"))
    return names


def stub_browser(folder):
    """An xdg-open that only writes down what it was asked to open, one argument a line."""
    record = os.path.join(folder, "opened.txt")
    stub = os.path.join(folder, "bin", "xdg-open")
    os.makedirs(os.path.dirname(stub))
    with open(stub, "w") as f:
        f.write('#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a" >> "%s"; done\n' % record)
    os.chmod(stub, 0o755)
    return os.path.dirname(stub), record


def drive_cancel(program, artifacts):
    # Cancel in the display-mode dialog: no window, no message, status 0.
    home = tempfile.mkdtemp(prefix="qvmain-home-")
    try:
        with qvdrive.Session([program], artifacts, name="QvMain-8bit-cancel", env={"HOME": home}) as s:
            s.find("label", "Neuer Videomodus:")
            s.press(s.find("push button", "Abbrechen"))
            status = s.wait_for_exit()
            if status != 0:
                raise AssertionError("QvMain ended with %s after Cancel" % status)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def drive_second_start(program, artifacts):
    # The dialog comes before the frame; a window of another program then covers it, and a second
    # start of QvMain brings it back to the front (there is no window manager to do it).
    home = tempfile.mkdtemp(prefix="qvmain-home-")
    cover = None
    try:
        runtime = os.path.join(home, "run")
        os.makedirs(runtime, mode=0o700)
        env = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": os.path.join(home, "config")}
        with qvdrive.Session([program], artifacts, name="QvMain-8bit-second", env=env) as s:
            s.find("label", "Neuer Videomodus:")
            dialog = qvdrive.wait_until(lambda: [w[0] for w in xstack.shown_windows("QvMain") if w[1]],
                                        "the dialog is on the screen")[0]
            cover = subprocess.Popen(["xmessage", "-name", "cover", "-geometry", "+0+0", "Deckblatt"],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

            def stack():
                return xstack.shown_windows("QvMain", "Xmessage")

            covering = qvdrive.wait_until(lambda: [w[0] for w in xstack.shown_windows("Xmessage")],
                                          "the other window is on the screen")[0]
            qvdrive.wait_until(lambda: xstack.above(stack(), covering, dialog), "the other window covers the dialog")
            second = subprocess.run([program], env=dict(os.environ, **env), timeout=60, capture_output=True,
                                    text=True)
            if second.returncode != 0:
                raise AssertionError("the second start ended with %s: %s" % (second.returncode, second.stderr))
            qvdrive.wait_until(lambda: xstack.above(stack(), dialog, covering), "the dialog comes to the front",
                               describe=lambda: "stacking: %r" % (stack(),))
            s.screenshot("qvmain-8bit-second.png")
            s.press(s.find("push button", "Abbrechen"))
            if s.wait_for_exit() != 0:
                raise AssertionError("QvMain ended badly after Cancel")
    finally:
        if cover is not None:
            cover.kill()
            cover.wait()
        shutil.rmtree(home, ignore_errors=True)


def drive():
    program, artifacts = sys.argv[1], sys.argv[2]
    if len(sys.argv) > 3 and sys.argv[3] == "cancel":
        drive_cancel(program, artifacts)
        return
    if len(sys.argv) > 3 and sys.argv[3] == "second":
        drive_second_start(program, artifacts)
        return
    home = tempfile.mkdtemp(prefix="qvmain-home-")
    try:
        stub_folder, opened = stub_browser(home)
        env = {"HOME": home, "PATH": stub_folder + os.pathsep + os.environ.get("PATH", "")}
        with qvdrive.Session([program], artifacts, name="QvMain-8bit", env=env) as s:
            s.find("label", "Neuer Videomodus:")
            s.screenshot("qvmain-8bit-modes.png")
            s.press(s.find("push button", "Auflösung ändern"))
            text = s.find("label", "Ein ung\u00fcltiger Parameter ist eigegegangen.  Dieser kann eine ung\u00fcltige "
                   "Flag oder eine Kombination von Flags beinhalten.")
            box = text
            while box.getRoleName() != "alert":
                box = box.parent
            # The box's caption is its window's title (the accessible name tells the kind of box).
            qvdrive.wait_until(lambda: CAPTION in window_names(), "a window titled %s" % CAPTION)
            s.screenshot("qvmain-8bit.png")
            s.press(s.find("push button", "OK", root=box))
            s.find("frame", "Velbrook Quorvane 2004")
            # Help and the home page go to the browser, each target one argument.
            s.press(s.find("menu item", "Hilfethemen"))
            s.press(s.find("menu item", "Homepage"))
            qvdrive.wait_until(lambda: os.path.exists(opened) and len(open(opened).read().splitlines()) >= 2 or None,
                               "the browser asked twice")
            lines = open(opened).read().splitlines()
            if not (lines[0].endswith("/Help/default.htm") and os.path.isfile(lines[0])):
                raise AssertionError("help opened %r" % lines[0])
            if lines[1] != "https://www.velbrook.example/":
                raise AssertionError("the home page opened %r" % lines[1])
            s.press(s.find("menu", "Datei"))
            s.press(s.find("menu item", "Beenden"))
            status = s.wait_for_exit()
            if status != 0:
                raise AssertionError("QvMain ended with %s" % status)
    finally:
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
