#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

class wxFileDialog;

// What every file dialog of the programs shares: its filter and the names it gives back.
namespace qv {

// The wildcard a file dialog is made with, from a filter as the programs give it
// ("text|patterns|...||"): in the form wx's GTK dialog takes.
wxString FileDialogWildcard(const std::string& filter);

// Makes the dialog's filter entries (made from `filter`) list every file whose name matches an
// entry's patterns without regard to case ("X.BMP" under "*.bmp"), also a name that is no UTF-8:
// GTK matches its own patterns case-sensitively against the name it shows. Call it after making
// the dialog with FileDialogWildcard(filter).
void MatchNamesWithoutCase(wxFileDialog& dialog, const std::string& filter);

// The files chosen in a file dialog closed with OK, as the bytes of their names: a name that is no
// valid UTF-8 comes back unchanged (wx would give an empty text for it).
std::vector<std::string> ChosenPathBytes(wxFileDialog& dialog);

} // namespace qv
