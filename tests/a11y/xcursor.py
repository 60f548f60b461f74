"""The pointer's cursor as the X server shows it, for drives that check what a user sees while
the program works: whether it is the theme's wait cursor. Read through XFixes (the image the
server shows now) and compared with the frames of the cursor theme's "watch", which GTK loads for
its wait cursor (the theme and size the display names, as GTK takes them)."""
import ctypes


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class _XcursorImage(ctypes.Structure):
    _fields_ = [("version", ctypes.c_uint), ("size", ctypes.c_uint), ("width", ctypes.c_uint),
                ("height", ctypes.c_uint), ("xhot", ctypes.c_uint), ("yhot", ctypes.c_uint),
                ("delay", ctypes.c_uint), ("pixels", ctypes.POINTER(ctypes.c_uint))]


class _XcursorImages(ctypes.Structure):
    _fields_ = [("nimage", ctypes.c_int), ("images", ctypes.POINTER(ctypes.POINTER(_XcursorImage))),
                ("name", ctypes.c_char_p)]


class Cursor:
    """One connection to the display in $DISPLAY for looking at the cursor many times a second."""

    def __init__(self):
        self._x = ctypes.CDLL("libX11.so.6")
        self._fixes = ctypes.CDLL("libXfixes.so.3")
        self._xcursor = ctypes.CDLL("libXcursor.so.1")
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x.XFree.argtypes = [ctypes.c_void_p]
        self._fixes.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
        self._fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self._xcursor.XcursorGetTheme.restype = ctypes.c_char_p
        self._xcursor.XcursorGetTheme.argtypes = [ctypes.c_void_p]
        self._xcursor.XcursorGetDefaultSize.argtypes = [ctypes.c_void_p]
        self._xcursor.XcursorLibraryLoadImages.restype = ctypes.POINTER(_XcursorImages)
        self._xcursor.XcursorLibraryLoadImages.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
        self._xcursor.XcursorImagesDestroy.argtypes = [ctypes.POINTER(_XcursorImages)]
        self._display = self._x.XOpenDisplay(None)
        if not self._display:
            raise AssertionError("the display cannot be opened")
        self._watch = self._theme_frames(b"watch")
        if not self._watch:
            raise AssertionError("the cursor theme has no wait cursor")

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None

    def _theme_frames(self, name):
        theme = self._xcursor.XcursorGetTheme(self._display)
        size = self._xcursor.XcursorGetDefaultSize(self._display)
        images = self._xcursor.XcursorLibraryLoadImages(name, theme, size)
        if not images:
            return set()
        frames = set()
        for i in range(images.contents.nimage):
            image = images.contents.images[i].contents
            count = image.width * image.height
            frames.add((image.width, image.height, tuple(image.pixels[j] & 0xFFFFFFFF for j in range(count))))
        self._xcursor.XcursorImagesDestroy(images)
        return frames

    def shown(self):
        """The cursor the server shows now: (width, height, ARGB pixels)."""
        image = self._fixes.XFixesGetCursorImage(self._display)
        if not image:
            return None
        c = image.contents
        shown = (c.width, c.height, tuple(c.pixels[j] & 0xFFFFFFFF for j in range(c.width * c.height)))
        self._x.XFree(image)
        return shown

    def is_wait(self):
        return self.shown() in self._watch
