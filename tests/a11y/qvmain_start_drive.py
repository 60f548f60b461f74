"""QvMain started from the build folder as a user starts it there, without a window manager:
  splash  the splash picture stays above the frame for as long as it shows;
  wizard  "Batch Wizard" starts the wizard that lies beside QvMain, which comes up on the screen."""
import os
import re
import shutil
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvdrive  # noqa: E402
import xstack  # noqa: E402

TITLE = "Velbrook Quorvane 2004"
SPLASH_SIZE = (500, 342)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def places(home, show_splash):
    config = os.path.join(home, "config")
    os.makedirs(os.path.join(config, "Velbrook", "Quorvane 3"))
    with open(os.path.join(config, "Velbrook", "Quorvane 3", "QvMain.conf"), "w") as f:
        f.write("[Options]\nShowSplash=%d\n" % show_splash)
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    return {"HOME": home, "XDG_CONFIG_HOME": config, "XDG_RUNTIME_DIR": runtime}


class StackWatch(threading.Thread):
    """Looks at the display's stacking from the program's start until the splash has gone: each
    look at which both the splash and the frame were shown says whether the splash lay above."""

    def __init__(self):
        super().__init__(daemon=True)
        self.looks = []
        self.splash_seen = False
        self.done = threading.Event()

    def run(self):
        deadline = time.monotonic() + 120
        while not self.done.is_set() and time.monotonic() < deadline:
            windows = xstack.shown_windows("QvMain")
            splash = [w for w in windows if (w[2], w[3]) == SPLASH_SIZE and w[1] is None]
            frame = [w for w in windows if w[1] == TITLE]
            if splash:
                self.splash_seen = True
            elif self.splash_seen:
                break
            if splash and frame:
                self.looks.append(xstack.above(windows, splash[0][0], frame[0][0]))
            time.sleep(0.02)
        self.done.set()


def drive_splash(program, artifacts, home):
    watch = StackWatch()
    watch.start()
    with qvdrive.Session([program], artifacts, name="QvMain-splash", env=places(home, 1)) as s:
        s.find("frame", TITLE)
        watch.done.wait(60)
        s.screenshot("qvmain-splash.png")
        expect(watch.splash_seen, "no splash was shown")
        expect(watch.looks, "the splash had gone before the frame was shown")
        # Start-up shows the frame, which X puts on top, and then lifts the splash over it: a look
        # may fall between the two. From then on the splash stays above.
        expect(True in watch.looks, "the frame covered the splash in all %d looks" % len(watch.looks))
        after = watch.looks[watch.looks.index(True):]
        expect(all(after), "the frame covered the splash again in %d of %d looks"
               % (after.count(False), len(after)))
        s.press(s.find("menu item", "Beenden"))
        expect(s.wait_for_exit() == 0, "QvMain ended badly")


def drive_wizard(program, artifacts, home):
    with qvdrive.Session([program], artifacts, name="QvMain-wizard", env=places(home, 0)) as s:
        s.find("frame", TITLE)
        s.press(s.find("menu item", "Batch Wizard"))
        wizard = s.find_app("QvWizard")
        cancel = s.find("push button", "Abbrechen", root=wizard)
        s.screenshot("qvmain-wizard.png")
        s.press(cancel)
        qvdrive.wait_until(lambda: s.gone(cancel), "the wizard closes")
        s.press(s.find("menu item", "Beenden"))
        expect(s.wait_for_exit() == 0, "QvMain ended badly")


def drive():
    mode, program, artifacts = sys.argv[1:4]
    home = tempfile.mkdtemp(prefix="qvmain-start-")
    try:
        {"splash": drive_splash, "wizard": drive_wizard}[mode](program, artifacts, home)
    finally:
        shutil.rmtree(home, ignore_errors=True)


qvdrive.run(drive)
