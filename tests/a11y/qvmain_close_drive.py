"""QvMain ends on each close its frame gets from outside, however soon after the frame has
appeared: WM_DELETE_WINDOW sent straight to the frame, and the window manager's close asked for as
a pager asks for it. A few closes at different moments of the start (the splash still up, start-up
work still queued, all done); bench/qvmain-close.py runs hundreds of them beside busy loops.

  qvmain_close_drive.py PROGRAM ARTIFACTS"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvdrive  # noqa: E402
import xwindows  # noqa: E402

# Seconds after the frame is mapped; the splash shows for two.
DELAYS = (0.0, 0.3, 2.5)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def close_once(display, program, artifacts, how, delay):
    home = tempfile.mkdtemp(prefix="qvmain-close-")
    try:
        config = os.path.join(home, "config", "Velbrook", "Quorvane 3")
        os.makedirs(config)
        with open(os.path.join(config, "QvMain.conf"), "w") as f:
            f.write("[Options]\nShowSplash=1\n")
        runtime = os.path.join(home, "run")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime)
        log = os.path.join(artifacts, "QvMain-close-%s-%g.log" % (how, delay))
        with open(log, "wb") as out:
            started = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=subprocess.STDOUT, preexec_fn=qvdrive._die_with_parent)
        try:
            frame = qvdrive.wait_until(lambda: started.poll() is None and display.frame_of(started.pid),
                                       "the frame is mapped", 60)
            time.sleep(delay)
            (display.close_raw if how == "delete" else display.close_by_manager)(frame)
            try:
                status = started.wait(30)
            except subprocess.TimeoutExpired:
                raise AssertionError("QvMain still runs 30 s after a %s close %g s after its frame appeared"
                                     % (how, delay))
            expect(status == 0, "QvMain ended with %s after a %s close" % (status, how))
        finally:
            if started.poll() is None:
                started.kill()
                started.wait()
    finally:
        shutil.rmtree(home, ignore_errors=True)


def drive():
    program, artifacts = sys.argv[1], sys.argv[2]
    if not os.environ.get("DISPLAY"):
        raise qvdrive.RigMissing("no X display: run under xvfb-run")
    if shutil.which("openbox") is None:
        raise qvdrive.RigMissing("openbox is not installed")
    os.makedirs(artifacts, exist_ok=True)
    display = xwindows.Display()
    for delay in DELAYS:
        close_once(display, program, artifacts, "delete", delay)
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, preexec_fn=qvdrive._die_with_parent)
    try:
        time.sleep(1)  # the manager has taken the display
        for delay in DELAYS:
            close_once(display, program, artifacts, "manager", delay)
    finally:
        manager.terminate()
        manager.wait()


qvdrive.run(drive)
