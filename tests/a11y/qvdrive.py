"""Drives a whole window program as a user does: through its accessibility tree.

A Session starts, on the X display in $DISPLAY (the one xvfb-run made), a private D-Bus session,
the AT-SPI bus launcher on it and then the program with its GTK accessibility bridge on, waits for
the program to appear on the accessibility desktop, and offers what a user does: find a control by
its role and its visible text, read texts, press buttons and menu items, type into fields, choose in
choice lists and tabs, take a screenshot. Leaving the session ends the program and every process the
session started, also when the test failed; a failing test leaves a screenshot and the program's
output beside its other files.

The accessibility library binds to its bus when it is first imported, so one process holds one
session at a time:

    with qvdrive.Session([program, "file.png"], artifacts="build/tests/a11y/out") as s:
        s.type_into(s.find("text"), "abc")
        s.press(s.find("push button", "Anwenden"))
        s.wait_for_text(s.find("label", re.compile("^Größe")), "Größe: 12 KB")
"""

import ctypes
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEFAULT_TIMEOUT = 30.0  # seconds; CI machines are busy, and sanitizer builds start slowly
_POLL = 0.05
_MAX_LISTED = 300

# The process exit code by which ctest reports a test as skipped (SKIP_RETURN_CODE).
SKIP = 77

# What a program must never write: a failed wx assertion (the programs log each one on stderr), a
# critical or a warning of GTK or the libraries below it. GTK warns of a menu that pops up without
# an input event; only an accessibility action opens one so, a user's click never does.
_FAULT_LINE = re.compile(r"^.*(wx assertion failed|\b(Gtk|Gdk|GLib|GLib-GObject|GLib-GIO|Pango|GdkPixbuf|Atk)"
                         r"-(CRITICAL|WARNING)\b).*$", re.M)
_RIG_MADE = re.compile(r"no trigger event for menu popup")


class RigError(AssertionError):
    """A step of the drive failed: what was looked for, and what was there instead."""


class RigMissing(RuntimeError):
    """The machine lacks a part of the rig (scripts/install-deps.sh --test installs it)."""


def _die_with_parent():
    # A child that outlives a killed test would hold the display and the bus; the kernel ends it
    # with its parent instead.
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def wait_until(condition, what, timeout=DEFAULT_TIMEOUT, describe=None):
    """Polls condition until it returns a true value and returns that value.

    On timeout raises RigError naming `what`, followed by describe()'s text when given.
    """
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except RigError:
            raise
        except Exception as error:  # the tree changes under us while the program works
            last_error = error
        if time.monotonic() >= deadline:
            break
        time.sleep(_POLL)
    message = "%s: not within %g s" % (what, timeout)
    if last_error is not None:
        message += " (last error: %s)" % last_error
    if describe is not None:
        message += "\n" + describe()
    raise RigError(message)


def _xtest(act):
    """Runs act(xlib, xtest, display) on the display in $DISPLAY, then flushes it."""
    try:
        xlib = ctypes.CDLL("libX11.so.6")
        xtest = ctypes.CDLL("libXtst.so.6")
    except OSError as error:
        raise RigMissing("libXtst is not installed (%s)" % error)
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XFlush.argtypes = xlib.XSync.argtypes = xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XStringToKeysym.restype = ctypes.c_ulong
    xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
    xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
    xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_ulong]
    xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise RigError("the display %r cannot be opened" % os.environ.get("DISPLAY"))
    try:
        act(xlib, xtest, display)
        xlib.XSync(display, 0)
    finally:
        xlib.XCloseDisplay(display)


def _x_move(x, y):
    """Moves the pointer of the display in $DISPLAY to (x, y), through XTest."""
    _xtest(lambda xlib, xtest, display: xtest.XTestFakeMotionEvent(display, -1, int(x), int(y), 0))


def _x_press_button():
    """A click of the first mouse button where the pointer is, without moving it."""
    def act(xlib, xtest, display):
        xtest.XTestFakeButtonEvent(display, 1, 1, 0)
        xtest.XTestFakeButtonEvent(display, 1, 0, 50)
    _xtest(act)


def _x_click(x, y):
    """A click of the first mouse button at (x, y) of the display in $DISPLAY, through XTest."""
    _x_move(x, y)
    time.sleep(0.1)  # the pointer arrives before the button goes down
    _x_press_button()


def press_keys(*names):
    """Presses the keys with these X keysym names ("Escape", "Tab"; "Alt_L", "w" for a chord)
    together, as a user holds a modifier, and lets them go in reverse order."""
    def act(xlib, xtest, display):
        codes = [xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(n.encode())) for n in names]
        for name, code in zip(names, codes):
            if not code:
                raise RigError("the display has no key %r" % name)
        for code in codes:
            xtest.XTestFakeKeyEvent(display, code, 1, 0)
        for code in reversed(codes):
            xtest.XTestFakeKeyEvent(display, code, 0, 20)
    _xtest(act)


def _matches(pattern, value):
    if pattern is None:
        return True
    if value is None:
        return False
    if isinstance(pattern, re.Pattern):
        return pattern.search(value) is not None
    return value == pattern


class Session:
    """One program on the display with its accessibility tree reachable."""

    def __init__(self, argv, artifacts, name="program", env=None, window_manager=False,
                 timeout=DEFAULT_TIMEOUT, tolerate=None):
        """argv: the program and its arguments. artifacts: the folder for screenshots and the
        program's output. env: variables added to the program's environment. window_manager: run
        openbox on the display (for placement, minimize and raise); it manages every window there
        while it runs, so such tests take a ctest RESOURCE_LOCK against each other."""
        self.argv = [str(a) for a in argv]
        self.artifacts = str(artifacts)
        self.name = name
        self.extra_env = dict(env or {})
        self.window_manager = window_manager
        self.timeout = timeout
        # A pattern of faulty lines this drive lets pass, each named with its reason where it is given.
        self.tolerate = tolerate
        self.app = None
        self.exit_status = None
        self._program = None
        self._launcher = None
        self._openbox = None
        self._dbus = None
        self._tmp = None
        self._log = None

    # --- start and end ---------------------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop(failed=True)
            raise
        return self

    def __exit__(self, kind, value, traceback):
        self.stop(failed=kind is not None)
        return False

    def start(self):
        if not os.environ.get("DISPLAY"):
            raise RigMissing("no X display: run under xvfb-run")
        for tool in ("dbus-daemon", "import"):
            if shutil.which(tool) is None:
                raise RigMissing("%s is not installed" % tool)
        for module in ("gi", "pyatspi"):
            if importlib.util.find_spec(module) is None:
                raise RigMissing("the Python module %s is not installed (python3-pyatspi)" % module)
        launcher = self._find_bus_launcher()
        os.makedirs(self.artifacts, exist_ok=True)
        self._tmp = tempfile.mkdtemp(prefix="qvdrive-")
        base = self._base_env()

        # The private session bus, a child of ours that the kernel ends with us (dbus-launch
        # daemonizes its bus, which then outlives a killed test).
        keeper_env = dict(base)
        keeper_env.pop("DISPLAY", None)
        self._dbus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog", "--print-address=1"],
            env=keeper_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, preexec_fn=_die_with_parent)
        session_address = self._dbus.stdout.readline().strip()
        self._dbus.stdout.close()
        if not session_address:
            raise RigError("dbus-daemon started no session bus")

        # The accessibility bus on it. Without DISPLAY the launcher does not publish the bus on the
        # display's root window, where the other programs of a parallel test run would find it;
        # our program and we reach it by its address alone.
        launcher_env = dict(keeper_env, DBUS_SESSION_BUS_ADDRESS=session_address)
        self._launcher = subprocess.Popen(
            [launcher, "--launch-immediately"], env=launcher_env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent,
            start_new_session=True)
        a11y_address = wait_until(lambda: self._a11y_bus_address(session_address),
                                  "the accessibility bus comes up", self.timeout)

        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session_address
        os.environ["AT_SPI_BUS_ADDRESS"] = a11y_address
        os.environ.pop("NO_AT_BRIDGE", None)
        global pyatspi
        try:
            import pyatspi
        except ImportError as error:
            raise RigMissing("pyatspi is not installed (%s)" % error)

        if self.window_manager:
            if shutil.which("openbox") is None:
                raise RigMissing("openbox is not installed")
            self._openbox = subprocess.Popen(
                ["openbox", "--sm-disable"], env=dict(base, DBUS_SESSION_BUS_ADDRESS=session_address),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                preexec_fn=_die_with_parent)

        program_env = dict(base)
        program_env.update(DBUS_SESSION_BUS_ADDRESS=session_address, AT_SPI_BUS_ADDRESS=a11y_address,
                           GTK_MODULES="gail:atk-bridge")
        program_env.update(self.extra_env)
        self._log = os.path.join(self.artifacts, "%s.log" % self.name)
        with open(self._log, "wb") as log:
            self._program = subprocess.Popen(self.argv, env=program_env, stdin=subprocess.DEVNULL,
                                             stdout=log, stderr=subprocess.STDOUT,
                                             preexec_fn=_die_with_parent)
        self.app = wait_until(self._find_app, "%s appears on the accessibility desktop" % self.name,
                              self.timeout, self._describe_desktop)
        return self

    def stop(self, failed=False):
        """Ends what the session started. After a failure it first keeps a screenshot."""
        if failed and self._program is not None and self._program.poll() is None:
            try:
                self.screenshot("%s-failure.png" % self.name)
            except Exception as error:
                print("no screenshot of the failure: %s" % error, file=sys.stderr)
        if self._program is not None:
            self.exit_status = self._end(self._program)
            self._program = None
        for attr in ("_openbox", "_launcher"):
            process = getattr(self, attr)
            if process is not None:
                self._end(process, group=attr == "_launcher")
                setattr(self, attr, None)
        if self._dbus is not None:
            self._end(self._dbus)
            self._dbus = None
        if self._tmp is not None:
            shutil.rmtree(self._tmp, ignore_errors=True)
            self._tmp = None
        if failed and self._log and os.path.exists(self._log):
            with open(self._log, errors="replace") as log:
                tail = log.read()[-4000:]
            if tail:
                print("--- output of %s (%s) ---\n%s" % (self.name, self._log, tail), file=sys.stderr)
        if not failed and self._log and os.path.exists(self._log):
            self.check_output()

    def check_output(self):
        """Fails when the program wrote a line it must never write (see _FAULT_LINE)."""
        faults = [m.group(0) for m in _FAULT_LINE.finditer(self.output()) if not _RIG_MADE.search(m.group(0))
                  and not (self.tolerate is not None and self.tolerate.search(m.group(0)))]
        if faults:
            raise RigError("%s wrote on stderr:\n%s" % (self.name, "\n".join(faults[:20])))

    def wait_for_exit(self, timeout=None):
        """Waits for the program to end on its own (after the test closed it) and returns its exit
        status, negative for a signal."""
        timeout = self.timeout if timeout is None else timeout
        try:
            self.exit_status = self._program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise RigError("%s did not end within %g s" % (self.name, timeout))
        self._program = None
        return self.exit_status

    def output(self):
        """What the program wrote to stdout and stderr so far."""
        with open(self._log, errors="replace") as log:
            return log.read()

    # --- finding ---------------------------------------------------------------------------------

    def find(self, role, name=None, root=None, showing=False, timeout=None):
        """The first control below root (default: the program) whose role name (as AT-SPI spells
        it: "push button", "text", "label", "combo box", "page tab", "menu item") is `role` and
        whose name, text or caption (see captions) is `name` (a string for equality, a compiled
        pattern for search).
        Waits for it; on timeout the error lists every control that was there."""
        found = self.find_all(role, name, root, showing, timeout, at_least=1)
        return found[0]

    def find_app(self, name, timeout=None):
        """Another program on the accessibility desktop (one the program started), by its name,
        once it shows a window."""
        def look():
            desktop = pyatspi.Registry.getDesktop(0)
            desktop.clearCache()
            for app in desktop:
                if (app is not None and app.name == name and app.get_process_id() != self._program.pid
                        and any(w is not None and w.getState().contains(pyatspi.STATE_SHOWING) for w in app)):
                    return app
            return None

        return wait_until(look, "%s appears on the accessibility desktop" % name,
                          self.timeout if timeout is None else timeout, self._describe_desktop)

    def find_all(self, role, name=None, root=None, showing=False, timeout=None, at_least=1):
        """All such controls, in tree order, once at least `at_least` are there."""
        timeout = self.timeout if timeout is None else timeout

        def look():
            top = root if root is not None else self.app
            top.clearCache()
            hits = [node for node in self._walk(top)
                    if node.getRoleName() == role and (name is None or _matches(name, node.name)
                                                       or _matches(name, self._text_or_none(node))
                                                       or any(_matches(name, c) for c in self.captions(node)))
                    and (not showing or node.getState().contains(pyatspi.STATE_SHOWING))]
            return hits if len(hits) >= at_least else None

        what = "a %s%s" % (role, "" if name is None else " named %r" % _pattern_text(name))
        return wait_until(look, what, timeout, lambda: self.describe(root))

    def describe(self, root=None):
        """The tree below root as indented lines of role, name and text: for error messages."""
        top = root if root is not None else self.app
        lines = []
        try:
            top.clearCache()
            self._describe(top, 0, lines)
        except Exception as error:
            lines.append("(the tree could not be read: %s)" % error)
        if len(lines) >= _MAX_LISTED:
            lines.append("... (more left out)")
        return "found instead:\n" + "\n".join(lines)

    # --- reading ---------------------------------------------------------------------------------

    def captions(self, node):
        """The texts of the labels the control is labelled by, as a reader says them: without a
        closing colon. A list to pick from reads its chosen item and is found by its caption."""
        found = []
        try:
            for relation in node.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    for i in range(relation.getNTargets()):
                        label = self.text(relation.getTarget(i)).strip()
                        found.append(label[:-1].rstrip() if label.endswith(":") else label)
        except Exception:  # the tree changes under us while the program works
            pass
        return found

    def text(self, node):
        """What a user reads on the control: its text, else its name."""
        node.clearCache()
        text = self._text_or_none(node)
        return text if text is not None else (node.name or "")

    def wait_for_text(self, node, expected, timeout=None):
        """Waits until the control reads `expected` (a string, or a pattern to search) and
        returns the text."""
        seen = []

        def reads():
            seen[:] = [self.text(node)]
            return seen[0] if _matches(expected, seen[0]) else None

        return wait_until(reads, "the %s reads %r" % (node.getRoleName(), _pattern_text(expected)),
                          self.timeout if timeout is None else timeout,
                          lambda: "it reads %r" % (seen[0] if seen else None))

    def has_state(self, node, state):
        node.clearCache()
        return node.getState().contains(state)

    def wait_for_state(self, node, state, timeout=None):
        wait_until(lambda: self.has_state(node, state),
                   "the %s %r is %s" % (node.getRoleName(), node.name, pyatspi.stateToString(state)),
                   self.timeout if timeout is None else timeout,
                   lambda: "its states: %s" % [pyatspi.stateToString(s)
                                               for s in node.getState().getStates()])

    # --- doing -----------------------------------------------------------------------------------

    def press(self, node):
        """Presses a button or chooses a menu item, through its first action (click, press,
        activate), as a mouse click or the Return key does. A menu item's menus are opened
        first, as a user opens them: GTK cannot take the pointer for a menu that is not up."""
        if node.getRoleName() == "menu item" and not self.has_state(node, pyatspi.STATE_SHOWING):
            self._open_menus_of(node)
        self._enabled(node)
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        for wanted in ("click", "press", "activate"):
            if wanted in names:
                index = names.index(wanted)
                break
        else:
            if not names:
                raise RigError("the %s %r offers no action" % (node.getRoleName(), node.name))
            index = 0
        try:
            action.doAction(index)
        except Exception:
            # The program may end inside the action (a menu item "Beenden"), before it replies.
            if self._program is None or self._program.poll() is None:
                raise

    def _open_menus_of(self, node):
        menus = []
        parent = node.parent
        while parent is not None and parent.getRoleName() == "menu":
            menus.append(parent)
            parent = parent.parent
        for menu in reversed(menus):
            if not self.has_state(node, pyatspi.STATE_SHOWING):
                self.press(menu)
        wait_until(lambda: self.has_state(node, pyatspi.STATE_SHOWING),
                   "the menu of %r opens" % node.name, self.timeout)

    def click(self, node):
        """Clicks the middle of a control (enabled or not) with the pointer, through the X server as a mouse does.
        For a button that opens a modal dialog inside its own press: pressed through its action,
        it would keep the program's accessibility answers waiting while the dialog is up. The
        pointer is the display's: such a test needs a display of its own."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            raise RigError("the %s %r has no place on the screen" % (node.getRoleName(), node.name))
        _x_click(box.x + box.width // 2, box.y + box.height // 2)

    def point_at(self, node):
        """Moves the display's pointer onto the middle of a control, without a click."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            raise RigError("the %s %r has no place on the screen" % (node.getRoleName(), node.name))
        _x_move(box.x + box.width // 2, box.y + box.height // 2)
        return box

    def click_in_place(self):
        """Clicks the first mouse button where the pointer is, without moving it: as a user who
        clicks again on the spot where a window has just appeared."""
        _x_press_button()

    def key(self, name):
        """Presses and releases a key on the display's keyboard (an X keysym name: "Escape",
        "Tab"), which goes to the window that has the focus. Such a test needs a display of its
        own."""
        press_keys(name)

    def type_into(self, node, text):
        """Replaces the text of a text field with `text` and waits until it reads so."""
        self._enabled(node)
        node.queryEditableText().setTextContents(text)
        self.wait_for_text(node, text)

    def choose(self, node, item):
        """Chooses `item` (its text) in a choice list or combo box, or makes a page tab (node of
        role "page tab", item None) the selected one; waits until the choice shows."""
        self._enabled(node)
        if node.getRoleName() == "page tab":
            parent = node.parent
            parent.querySelection().selectChild(node.getIndexInParent())
            self.wait_for_state(node, pyatspi.STATE_SELECTED)
            return
        items = self.find_all("menu item", root=node)
        names = [self.text(i) for i in items]
        if item not in names:
            raise RigError("the %s %r has no item %r; it has %r" % (node.getRoleName(), node.name, item,
                                                                    names))
        index = names.index(item)
        node.querySelection().selectChild(index)
        # A list that carries a name of its own reads that name, not its choice: then its
        # selection tells.
        items[index].clearCache()
        wait_until(lambda: self.text(node) == item or items[index].getState().contains(pyatspi.STATE_SELECTED)
                   or self._selected_name(node) == item,
                   "the %s %r shows %r" % (node.getRoleName(), node.name, item), self.timeout,
                   lambda: "it reads %r" % self.text(node))

    def open_in_file_dialog(self, names, button=re.compile("^(Open|Öffnen)$")):
        """In the open file dialog now shown, selects the rows of the files `names` (in the folder
        the dialog shows) and presses its Open button."""
        dialog = self.find("file chooser")
        rows = [self.find("table cell", name, root=dialog) for name in names]
        table = rows[0].parent
        while table.getRoleName() not in ("table", "tree table"):
            table = table.parent
        cells = table.queryTable()

        def row_of(cell):
            # The name is a part of a cell that also holds the file's icon.
            while cell.parent != table:
                cell = cell.parent
            return cells.getRowAtIndex(cell.getIndexInParent())

        wanted = [row_of(cell) for cell in rows]
        # The dialog may have chosen a row of its own when it opened.
        for index in range(cells.nRows):
            if index not in wanted and cells.isRowSelected(index):
                cells.removeRowSelection(index)
        for index in wanted:
            cells.addRowSelection(index)
        wait_until(lambda: all(cells.isRowSelected(i) for i in wanted), "the files %r are chosen" % names,
                   self.timeout)
        self.press(self.find("push button", button, root=dialog))
        wait_until(lambda: self.gone(dialog), "the file dialog closes", self.timeout)

    def gone(self, node):
        """Whether the control is no longer on the screen, or no longer there at all."""
        try:
            node.clearCache()
            state = node.getState()
            return state.contains(pyatspi.STATE_DEFUNCT) or not state.contains(pyatspi.STATE_SHOWING)
        except Exception:  # the window's objects went with it
            return True

    def _selected_name(self, node):
        try:
            node.clearCache()
            selection = node.querySelection()
            chosen = [selection.getSelectedChild(i) for i in range(selection.nSelectedChildren)]
            return self.text(chosen[0]) if chosen else None
        except Exception:
            return None

    def screenshot(self, file_name):
        """Saves what the display shows under the artifacts folder and returns the path."""
        path = os.path.join(self.artifacts, file_name)
        subprocess.run(["import", "-window", "root", path], check=True, timeout=self.timeout,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        return path

    # --- inside ----------------------------------------------------------------------------------

    def _base_env(self):
        env = dict(os.environ)
        for variable in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID", "AT_SPI_BUS_ADDRESS",
                         "NO_AT_BRIDGE", "SESSION_MANAGER"):
            env.pop(variable, None)
        # The program keeps its profile and runtime files in folders of its own, never the user's.
        for variable, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                                 ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "run")):
            path = os.path.join(self._tmp, folder)
            os.makedirs(path, mode=0o700)
            env[variable] = path
        env.setdefault("LANG", "C.UTF-8")
        return env

    @staticmethod
    def _find_bus_launcher():
        for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
            if os.access(path, os.X_OK):
                return path
        raise RigMissing("at-spi-bus-launcher is not installed (at-spi2-core)")

    @staticmethod
    def _a11y_bus_address(session_address):
        from gi.repository import Gio, GLib
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        bus = Gio.DBusConnection.new_for_address_sync(session_address, flags, None, None)
        try:
            reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                  GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 2000,
                                  None)
            return reply.unpack()[0]
        finally:
            bus.close_sync(None)

    def _find_app(self):
        if self._program.poll() is not None:
            raise RigError("%s ended with status %s before it showed a window\n%s"
                           % (self.name, self._program.returncode, self.output()[-4000:]))
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clearCache()
        for app in desktop:
            if app is not None and app.get_process_id() == self._program.pid:
                windows = [w for w in app if w is not None and w.getState().contains(pyatspi.STATE_SHOWING)]
                if windows:
                    return app
        return None

    def _describe_desktop(self):
        desktop = pyatspi.Registry.getDesktop(0)
        names = ["%s (pid %s)" % (a.name, a.get_process_id()) for a in desktop if a is not None]
        return "applications on the desktop: %s; program pid %s" % (names, self._program.pid)

    def _walk(self, node):
        stack = [node]
        while stack:
            current = stack.pop()
            yield current
            try:
                children = [current.getChildAtIndex(i) for i in range(current.childCount)]
            except Exception:  # the tree changes under us while the program works
                # The node went away while it was walked (a window closing, a row replaced):
                # it shows nothing any more, and neither do its children.
                continue
            stack.extend(reversed([c for c in children if c is not None]))

    def _describe(self, node, depth, lines):
        if len(lines) >= _MAX_LISTED:
            return
        text = self._text_or_none(node)
        line = "%s%s %r" % ("  " * depth, node.getRoleName(), node.name)
        if text is not None and text != node.name:
            line += " text=%r" % text
        lines.append(line)
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                self._describe(child, depth + 1, lines)

    @staticmethod
    def _text_or_none(node):
        try:
            text = node.queryText()
        except NotImplementedError:
            return None
        return text.getText(0, -1)

    def _enabled(self, node):
        if not self.has_state(node, pyatspi.STATE_SENSITIVE):
            raise RigError("the %s %r is disabled" % (node.getRoleName(), node.name))

    def _end(self, process, group=False):
        """Ends a process the session started: politely, then for sure. Returns its status."""
        if process.poll() is None:
            self._signal(process, signal.SIGTERM, group)
            try:
                return process.wait(10)
            except subprocess.TimeoutExpired:
                self._signal(process, signal.SIGKILL, group)
        return process.wait()

    @staticmethod
    def _signal(process, number, group):
        try:
            if group:
                os.killpg(process.pid, number)
            else:
                process.send_signal(number)
        except ProcessLookupError:
            pass


def _pattern_text(pattern):
    return pattern.pattern if isinstance(pattern, re.Pattern) else pattern


def run(test):
    """Runs test() as a script's body: exit status 0 when it passes, 1 with the reason when it
    fails, SKIP when the machine lacks the rig."""
    try:
        test()
    except RigMissing as missing:
        print("skipped: %s" % missing, file=sys.stderr)
        sys.exit(SKIP)
    except AssertionError as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
    sys.exit(0)
