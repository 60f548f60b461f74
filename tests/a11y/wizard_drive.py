"""Drives QvWizard as a user does: reads the welcome page, goes on to the image list page, whose
Next without a file is refused with a balloon, keeps screenshots and cancels; a second start while the
first runs ends at once with status 0 and leaves the first running."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The helper is read from the source tree, which a test run leaves as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvdrive  # noqa: E402

WELCOME = ("Der Velbrook Quorvane 2004 Batch Wizard wird Sie durch den Prozess der "
           "Stapelverarbeitung mehrerer Bilder auf Ihrem Computer führen. Klicken Sie auf Weiter, "
           "um den Prozess zu starten.")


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


def drive():
    program, artifacts = sys.argv[1], sys.argv[2]
    # Both copies share one home and runtime folder, so that the second finds the first.
    home = tempfile.mkdtemp(prefix="qvwizard-home-")
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    env = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": os.path.join(home, "config")}
    # What GTK, GLib, D-Bus and fontconfig keep for the life of the process is theirs, not a leak
    # of the program's (a sanitizer build checks for leaks at the end).
    suppressions = os.path.join(home, "lsan.supp")
    with open(suppressions, "w") as out:
        out.write("".join("leak:%s\n" % lib for lib in (
            "libfontconfig.so", "libglib-2.0.so", "libgobject-2.0.so", "libgtk-3.so", "libgdk-3.so",
            "libdbus-1.so", "libatk-bridge-2.0.so", "libatspi.so", "libatk-1.0.so")))
    env["LSAN_OPTIONS"] = "suppressions=%s" % suppressions
    try:
        walk(program, artifacts, env)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def walk(program, artifacts, env):
    with qvdrive.Session([program], artifacts, name="QvWizard", env=env) as s:
        s.find("frame", "Velbrook Quorvane 2004 Batch Wizard")
        welcome = s.find("label", re.compile("^Der Velbrook Quorvane 2004 Batch Wizard"))
        read = " ".join(s.text(welcome).split())
        expect(read == WELCOME, "the welcome page reads %r" % read)
        s.screenshot("qvwizard-welcome.png")
        back = s.find("push button", "< Zurück")
        expect(not s.has_state(back, qvdrive.pyatspi.STATE_SENSITIVE), "Back is enabled on the first page")

        s.press(s.find("push button", "Weiter >"))
        s.wait_for_state(back, qvdrive.pyatspi.STATE_SENSITIVE)
        # The image list page: Next without a file keeps the page and says why in a balloon.
        s.find("push button", "Hinzufügen...", showing=True)
        s.press(s.find("push button", "Weiter >"))
        s.find("label", "Keine Imagedatei", showing=True)
        expect(s.find("push button", "Hinzufügen...", showing=True), "Next left the empty image list")
        s.screenshot("qvwizard-images.png")

        # A second copy hands over to the first and ends without a window.
        second_env = dict(os.environ, **env)
        second_env.update(GTK_MODULES="", NO_AT_BRIDGE="1")
        second = subprocess.run([program], env=second_env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        expect(second.returncode == 0, "the second copy ended with status %s: %r"
               % (second.returncode, second.stderr[-2000:]))
        expect(s.find("frame", "Velbrook Quorvane 2004 Batch Wizard", showing=True),
               "the first copy's wizard is gone")

        s.press(s.find("push button", "Abbrechen"))
        status = s.wait_for_exit()
        expect(status == 0, "QvWizard ended with status %s\n%s" % (status, s.output()[-4000:]))


qvdrive.run(drive)
