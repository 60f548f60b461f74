#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxDataViewColumn;
class wxWindow;

namespace qv {

// The size a control needs to show its whole text in the font it draws with: for a label its
// lines, for a button, check box, link or group its caption, for a list to pick from its longest item
// with the arrow. A control whose text is no caption (a field, a list of rows, a picture)
// needs nothing here: wxDefaultSize. The height a button, field or list takes is the toolkit's
// own and is not asked for; the width its caption needs and the height of its caption's line are.
wxSize TextNeeds(const wxWindow* control);

// The width the header of a list's column needs to show its title whole, in the theme's padding.
int ColumnHeaderNeeds(const wxDataViewColumn* column);

// A control whose text is cut: what it shows, what it needs and what it has.
struct CutText {
    const wxWindow* control;
    wxString text;
    wxSize needed;
    wxSize given;
};

// Every control in `top` and its children (shown or not, top-level windows left out) whose text
// does not fit its rectangle, and every column of a list of rows too narrow for its title.
std::vector<CutText> FindCutTexts(const wxWindow* top);

} // namespace qv
