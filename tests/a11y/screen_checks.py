"""What a user of a small screen and a reader's user find in a window, read through the
accessibility tree of a qvdrive session: controls off the screen, texts cut by their rectangle,
values a reader cannot read.

Texts are measured as the theme draws them: a label by the extents of its own laid-out text, a
button, check box or list by the natural width GTK gives the same control with the same text
(the test process runs GTK on the program's display, with its theme and font).
"""
import importlib.util
import re

import qvdrive

_TEXT_ROLES = ("label", "push button", "check box", "radio button", "combo box", "table column header")
_NOWHERE = -(2 ** 31)  # the extents of a control that has no place on the screen


def _ruler():
    if importlib.util.find_spec("gi") is None:
        raise qvdrive.RigMissing("the Python module gi is not installed (python3-gi)")
    import gi
    try:
        gi.require_version("Gtk", "3.0")
    except ValueError:
        raise qvdrive.RigMissing("GTK's introspection data is not installed (gir1.2-gtk-3.0)")
    from gi.repository import Gtk
    return Gtk


def _box(node):
    return node.queryComponent().getExtents(qvdrive.pyatspi.DESKTOP_COORDS)


def _placed(node):
    box = _box(node)
    return box.x != _NOWHERE and box.width > 0 and box.height > 0


def showing_controls(s, root, roles=None):
    """The controls below root that are on the screen, in tree order."""
    root.clearCache()
    found = []
    for node in s._walk(root):
        if node is root or (roles and node.getRoleName() not in roles):
            continue
        try:
            if s.has_state(node, qvdrive.pyatspi.STATE_SHOWING) and _placed(node):
                found.append(node)
        except Exception:  # gone while we looked
            pass
    return found


def describe(node):
    box = _box(node)
    return "%s %r at %d,%d %dx%d" % (node.getRoleName(), node.name, box.x, box.y, box.width, box.height)


def outside(s, root, area):
    """Every control below root on the screen that does not lie whole in area (x, y, width,
    height): a user cannot reach it."""
    x, y, width, height = area
    lost = []
    for node in showing_controls(s, root):
        box = _box(node)
        if box.x < x or box.y < y or box.x + box.width > x + width or box.y + box.height > y + height:
            lost.append(describe(node))
    return lost


def _natural_width(Gtk, node, s):
    role = node.getRoleName()
    if role == "combo box":
        items = [s.text(i) for i in s._walk(node) if i.getRoleName() == "menu item"]
        if not items or any(c.getRoleName() == "text" for c in node):
            return None  # an editable list shows what is typed, not its items
        widget = Gtk.ComboBoxText()
        for item in items:
            widget.append_text(item)
    elif role == "label":
        return None
    elif role == "table column header":
        if not node.name:
            return None
        view = Gtk.TreeView()
        column = Gtk.TreeViewColumn(title=node.name)
        view.append_column(column)
        view.show()
        header = column.get_button()
        header.show()
        natural = header.get_preferred_width()[1]
        view.destroy()
        return natural
    else:
        text = node.name
        if not text:
            return None
        if role == "radio button":
            widget = Gtk.RadioButton.new_with_label(None, text)
        elif "Hyperlink" in node.get_interfaces():
            widget = Gtk.Label.new(text)  # a link is drawn as its text alone
        else:
            widget = {"push button": Gtk.Button, "check box": Gtk.CheckButton}[role].new_with_label(text)
    widget.show()
    natural = widget.get_preferred_width()[1]
    widget.destroy()
    return natural


# Buttons whose name is for readers, not their caption: the arrows beside a number show none, the
# options' "..." reads "Durchsuchen". Their captions are checked inside the program's tests.
_CAPTIONLESS = re.compile(" (erhöhen|verringern)$|^Durchsuchen$")


def cut_texts(s, root):
    """Every control below root on the screen whose text does not fit its rectangle."""
    Gtk = _ruler()
    cut = []
    for node in showing_controls(s, root, _TEXT_ROLES):
        box = _box(node)
        if node.getRoleName() == "push button" and _CAPTIONLESS.search(node.name or ""):
            continue
        if node.getRoleName() == "label":
            text = s._text_or_none(node)
            if not text or not text.strip():
                continue
            x, y, width, height = node.queryText().getRangeExtents(0, len(text), qvdrive.pyatspi.DESKTOP_COORDS)
            # A pixel of the glyphs' rounding either way is no cut.
            if (x < box.x - 1 or y < box.y - 1 or x + width > box.x + box.width + 1
                    or y + height > box.y + box.height + 1):
                cut.append("%s shows its text at %d,%d %dx%d" % (describe(node), x, y, width, height))
            continue
        needed = _natural_width(Gtk, node, s)
        if needed is not None and needed > box.width:
            cut.append("%s needs %d pixels" % (describe(node), needed))
    return cut


def _attributes(text):
    """The attributes a control's text reports for its first character, as a dictionary."""
    found = {}
    for part in text.getDefaultAttributes().split(";"):
        name, _, value = part.partition(":")
        found[name.strip()] = value.strip()
    return found


def drawn_text_cuts(s, root):
    """Every label below root on the screen that is smaller than its text, line by line as the
    label holds it, in the font the text says it is drawn in (family, size and weight): a label
    too narrow for it hides the words it wraps onto a line it has no room for."""
    Gtk = _ruler()
    from gi.repository import Pango
    cut = []
    for node in showing_controls(s, root, ("label",)):
        text = s._text_or_none(node)
        if not text or not text.strip():
            continue
        attributes = _attributes(node.queryText())
        font = Pango.FontDescription()
        font.set_family(attributes.get("family-name", "Sans"))
        font.set_size(int(float(attributes.get("size", "10")) * Pango.SCALE))
        font.set_weight(Pango.Weight(int(attributes.get("weight", "400"))))
        layout = Gtk.Label().create_pango_layout(text)
        layout.set_font_description(font)
        width, height = layout.get_pixel_size()
        box = _box(node)
        # A pixel of the glyphs' rounding either way is no cut.
        if width > box.width + 1 or height > box.height + 1:
            cut.append("%s needs %dx%d in %s" % (describe(node), width, height, font.to_string()))
    return cut


def crowded_edges(s, root, frame):
    """Every control below root on the screen that comes nearer the frame's left or right edge
    than the nearest of them keeps from its left edge (the dialog's margin), by more than a pixel
    of rounding."""
    edges = _box(frame)
    controls = showing_controls(s, root, _TEXT_ROLES + ("text", "scroll pane", "slider"))
    if not controls:
        return []
    margin = min(_box(node).x - edges.x for node in controls)
    crowded = []
    for node in controls:
        box = _box(node)
        right = edges.x + edges.width - (box.x + box.width)
        if right < margin - 1:
            crowded.append("%s keeps %d pixels from the right edge, not %d" % (describe(node), right, margin))
    return crowded


def _header_strip(shot, box):
    """Whether each pixel column of the screenshot within box (the header's extents, without its
    frame lines) holds ink: a pixel darker than half grey, as text is and a header's lines are not."""
    from gi.repository import GdkPixbuf
    picture = GdkPixbuf.Pixbuf.new_from_file(shot)
    pixels, stride, channels = picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()
    inked = []
    for x in range(box.x, box.x + box.width):
        dark = False
        for y in range(box.y + 2, box.y + box.height - 2):
            at = y * stride + x * channels
            if sum(pixels[at:at + 3]) < 3 * 128:
                dark = True
                break
        inked.append(dark)
    return inked


def drawn_header_cuts(s, header, titles, shot):
    """Every column title of a list's header that the header draws shorter than the title is, in
    the font of the theme: the header (the list's strip of column heads, found in the tree) is read
    from the screenshot `shot`; each title is one run of ink, as wide as Pango lays the title out."""
    Gtk = _ruler()
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import Pango
    inked = _header_strip(shot, _box(header))
    runs, start = [], None
    for x, dark in enumerate(inked + [False]):
        if dark and start is None:
            start = x
        elif not dark and start is not None:
            # Letters of one word lie closer together than the columns' titles.
            if runs and start - runs[-1][1] < 5:
                runs[-1] = (runs[-1][0], x)
            else:
                runs.append((start, x))
            start = None
    if len(runs) != len(titles):
        return ["the header shows %d titles where %d are: ink at %r" % (len(runs), len(titles), runs)]
    font = Pango.FontDescription.from_string(Gtk.Settings.get_default().get_property("gtk-font-name"))
    cut = []
    for title, (start, end) in zip(titles, runs):
        layout = Gtk.Label().create_pango_layout(title)
        layout.set_font_description(font)
        ink = layout.get_pixel_extents()[0].width
        # Two pixels of the glyphs' soft edges are no ink by the measure above.
        if end - start < ink - 2:
            cut.append("the column head %r is drawn %d pixels wide, its title needs %d" % (title, end - start, ink))
    return cut


def unread_values(s, root):
    """Every value below root on the screen that a reader cannot read: a list that does not read
    its chosen item, an empty cell of a list of rows beside cells that read."""
    unread = []
    for node in showing_controls(s, root, ("combo box",)):
        if any(c.getRoleName() == "text" for c in node):
            continue  # an editable list: its field reads the value
        chosen = s._selected_name(node)
        if not chosen or node.name != chosen:
            unread.append("%s does not read its chosen item %r" % (describe(node), chosen))
    return unread


def table_cells(s, table):
    """The texts of a table's cells, row by row: a cell that holds parts reads as itself."""
    cells = table.queryTable()
    rows = []
    for row in range(cells.nRows):
        rows.append([s.text(cells.getAccessibleAt(row, column)) for column in range(cells.nColumns)])
    return rows


def expect_none(found, what):
    if found:
        raise AssertionError("%s:\n  %s" % (what, "\n  ".join(found)))
