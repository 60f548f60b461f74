"""Proves the rig on rig_probe: finds each kind of control, types, presses, reads back, chooses,
switches tabs, keeps a screenshot and ends the program through its menu."""
import os
import sys

# The helper is read from the source tree, which a test run leaves as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvdrive  # noqa: E402


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def drive():
    program, artifacts = sys.argv[1], sys.argv[2]
    with qvdrive.Session([program], artifacts, name="rig_probe") as s:
        shown = s.find("label", "Noch nichts")
        s.type_into(s.find("text"), "Hallo Welt & Co")
        s.press(s.find("push button", "Übernehmen"))
        s.wait_for_text(shown, "Hallo Welt & Co")

        s.choose(s.find("combo box"), "GIF")
        s.find("label", "Format: GIF")

        second_page = s.find("label", "Inhalt der zweiten Seite")
        expect(not s.has_state(second_page, qvdrive.pyatspi.STATE_SHOWING),
               "the second page shows before its tab was chosen")
        s.choose(s.find("page tab", "Zweite"), None)
        s.wait_for_state(second_page, qvdrive.pyatspi.STATE_SHOWING)

        shot = s.screenshot("rig_probe.png")
        expect(os.path.getsize(shot) > 0, "the screenshot is empty")

        s.press(s.find("menu item", "Beenden"))
        status = s.wait_for_exit()
        expect(status == 0, "rig_probe ended with status %s\n%s" % (status, s.output()[-4000:]))


qvdrive.run(drive)
