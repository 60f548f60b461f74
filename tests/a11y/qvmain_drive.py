"""QvMain as a user runs it, installed as `cmake --install` lays it out: open a picture through the
file dialog, apply, save through the file dialog, quit; the next start opens maximized as stored,
and a second copy started meanwhile hands over to the first (status 0), which comes to the front
restored."""
import base64
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import qvdrive  # noqa: E402
import drive_pictures  # noqa: E402

TITLE = "Velbrook Quorvane 2004"


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def jpeg_size(path):
    """Width and height from the frame header of a baseline or progressive JPEG file."""
    with open(path, "rb") as f:
        data = f.read()
    expect(data[:2] == b"\xff\xd8", "%s is no JPEG file" % path)
    at = 2
    while at + 4 <= len(data):
        expect(data[at] == 0xFF, "broken marker in %s at %d" % (path, at))
        marker = data[at + 1]
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height
        at += 2 + length
    raise AssertionError("no frame header in %s" % path)


def xprop(*args):
    return subprocess.run(["xprop"] + list(args), capture_output=True, text=True, timeout=10).stdout


def window_of(title_start):
    """The X window id of the managed client whose title starts so."""
    clients = re.findall(r"0x[0-9a-f]+", xprop("-root", "_NET_CLIENT_LIST"))
    for wid in clients:
        if ('"%s' % title_start) in xprop("-id", wid, "_NET_WM_NAME"):
            return wid
    return None


def maximized(wid):
    return "_NET_WM_STATE_MAXIMIZED_VERT" in xprop("-id", wid, "_NET_WM_STATE")


def press_menu(s, menu, item):
    s.press(s.find("menu", menu))
    s.press(s.find("menu item", item))


def drive():
    prefix, artifacts = sys.argv[1], sys.argv[2]
    program = os.path.join(prefix, "bin", "QvMain")
    if len(sys.argv) > 3:
        # The accessibility library keeps the bus of its first session: each later session runs
        # in a process of its own.
        return run_again(program, artifacts, sys.argv[3])
    expect(os.access(program, os.X_OK), "no installed QvMain at %s" % program)
    expect(os.access(os.path.join(prefix, "bin", "QvConsole"), os.X_OK), "QvMain lies beside QvConsole")
    home = tempfile.mkdtemp(prefix="qvmain-home-")
    try:
        run_program(program, artifacts, home)
        again = subprocess.run([sys.executable, os.path.abspath(__file__), prefix, artifacts, home],
                               timeout=240)
        if again.returncode == qvdrive.SKIP:
            raise qvdrive.RigMissing("the second start lacks the rig")
        expect(again.returncode == 0, "the second start failed")
    finally:
        shutil.rmtree(home, ignore_errors=True)


def places(home):
    config = os.path.join(home, "config")
    env = {"HOME": home, "XDG_CONFIG_HOME": config, "XDG_RUNTIME_DIR": os.path.join(home, "run")}
    return env, os.path.join(config, "Velbrook", "Quorvane 3", "QvMain.conf")


def run_program(program, artifacts, home):
    pictures = os.path.join(home, "Bilder")
    os.makedirs(pictures)
    photo = os.path.join(pictures, "photo.ppm")
    drive_pictures.write_ppm(photo, 96, 64)
    env, conf_file = places(home)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    os.makedirs(os.path.dirname(conf_file))
    # The open dialog starts in the pictures' folder, as the user set it.
    with open(conf_file, "w") as f:
        f.write("[Options]\nDefaultImageFolder=%s\n" % pictures)
    saved = os.path.join(home, "klein")

    with qvdrive.Session([program], artifacts, name="QvMain", env=env, window_manager=True) as s:
        s.find("frame", TITLE)
        press_menu(s, "Datei", "Öffnen...")
        s.open_in_file_dialog(["photo.ppm"])
        s.find("frame", "%s - [photo.ppm]" % TITLE)
        # The data size of the opened picture, as the settings pane shows it.
        data = s.find("label", "Image Daten")
        s.wait_for_text(data, "{:,} Bytes".format(40 + 96 * 3 * 64))

        # A higher quality, then "Anwenden": the copy differs from what is saved.
        apply = s.find("push button", "Anwenden")
        best = s.find("menu item", "Maximum")
        best.parent.parent.querySelection().selectChild(best.getIndexInParent())
        s.wait_for_state(apply, qvdrive.pyatspi.STATE_ENABLED)
        s.press(apply)
        s.find("frame", "%s - [photo.ppm *]" % TITLE)
        s.screenshot("qvmain-applied.png")

        s.press(s.find("push button", "Speichern"))
        dialog = s.find("file chooser")
        name = s.find("text", None, root=dialog)
        wait = qvdrive.wait_until(lambda: s.text(name) == "photo.JPG", "the save dialog offers photo.JPG")
        expect(wait, "no name offered")
        s.type_into(name, saved)  # no extension typed: the target's is added
        s.press(s.find("push button", re.compile("^(Save|Speichern)$"), root=dialog))
        s.find("frame", "%s - [photo.ppm]" % TITLE)
        expect(jpeg_size(saved + ".JPG") == (96, 64), "the saved picture's size")

        press_menu(s, "Datei", "Beenden")
        status = s.wait_for_exit()
        expect(status == 0, "QvMain ended with %s\n%s" % (status, s.output()[-3000:]))

    with open(conf_file) as f:
        text = f.read()
    found = re.search(r"^Window\\? Position=(.*)$", text, re.M)
    expect(found, "no placement stored:\n%s" % text)
    record = bytearray(base64.b64decode(found.group(1)))
    expect(len(record) == 48, "the placement has %d bytes" % len(record))
    # The next start finds the window stored maximized.
    record[12:16] = struct.pack("<i", 3)
    with open(conf_file, "w") as f:
        f.write(text.replace(found.group(1), base64.b64encode(bytes(record)).decode()))


def run_again(program, artifacts, home):
    env, conf_file = places(home)
    with qvdrive.Session([program], artifacts, name="QvMain-second", env=env, window_manager=True) as s:
        s.find("frame", TITLE)
        wid = qvdrive.wait_until(lambda: window_of(TITLE), "the frame is managed")
        qvdrive.wait_until(lambda: maximized(wid), "the frame opens maximized")
        s.screenshot("qvmain-maximized.png")
        copy_env = dict(os.environ, **env)
        second = subprocess.run([program], env=copy_env, timeout=60, capture_output=True, text=True)
        expect(second.returncode == 0, "a second copy ended with %s: %s" % (second.returncode, second.stderr))
        qvdrive.wait_until(lambda: not maximized(wid), "the first copy is restored")
        qvdrive.wait_until(lambda: wid in xprop("-root", "_NET_ACTIVE_WINDOW") or
                           ("0x%x" % int(wid, 16)) in xprop("-root", "_NET_ACTIVE_WINDOW"),
                           "the first copy is in front")
        press_menu(s, "Datei", "Beenden")
        expect(s.wait_for_exit() == 0, "the first copy ended badly")


qvdrive.run(drive)
