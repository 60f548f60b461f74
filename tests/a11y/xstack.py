"""The display's top-level windows as the X server stacks them, for drives that check what lies
above what. Without a window manager the top-level windows are the root window's children; their
order is the stacking order, the top one first."""
import re
import subprocess

_CHILD = re.compile(r'^\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \("([^"]*)" "([^"]*)"\)\s+(\d+)x(\d+)\+', re.M)


def _run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=10).stdout


def shown_windows(*programs):
    """[(window id, title or None, width, height)] of the shown top-level windows of the programs
    whose X instance or class names are given, the top one first."""
    found = []
    for wid, title, instance, klass, width, height in _CHILD.findall(_run("xwininfo", "-root", "-children")):
        if instance not in programs and klass not in programs:
            continue
        if "IsViewable" not in _run("xwininfo", "-id", wid):
            continue
        found.append((wid, title if title else None, int(width), int(height)))
    return found


def above(windows, upper, lower):
    """Whether the window `upper` (its id) lies above `lower` in the list shown_windows made."""
    ids = [w[0] for w in windows]
    return upper in ids and lower in ids and ids.index(upper) < ids.index(lower)
