#pragma once

class wxWindow;

// What wx does not reach of GTK's windows.
namespace qv {

// Puts a popup window into a window group of its own. A modal dialog's grab covers the windows of
// its group and hands their clicks to the dialog, which drops those aimed at another window: a
// popup in the dialog's group would never see a press on itself.
void KeepOutOfModalGrab(wxWindow* popup);

// Keeps a label's text on its lines as given: GTK would otherwise wrap a line that comes out wider
// than the label, and a label sized for one line then hides the words that went to the next.
void NeverWrap(wxWindow* label);

} // namespace qv
