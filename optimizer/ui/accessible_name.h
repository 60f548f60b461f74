#pragma once

#include <wx/string.h>

class wxWindow;

// The names accessibility clients (AT-SPI screen readers, test drivers) know our plain windows
// by: wx passes none on, so they go to the GTK widget's accessible object. GTK and ATK are in
// the process with wx, but the build has no headers of theirs: the calls are looked up where wx
// loaded them, and do nothing where they are not found.
namespace qv {

// Also the window's label, for wx's own lookups.
void SetAccessibleName(wxWindow& window, const wxString& name);
// The name the accessibility client sees; empty when there is none.
wxString GetAccessibleName(wxWindow& window);

} // namespace qv
