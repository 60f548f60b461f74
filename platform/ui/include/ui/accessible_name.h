#pragma once

#include <wx/string.h>

class wxDataViewCtrl;
class wxWindow;

namespace qv {

// The name assistive technology (and the AT-SPI test driver) reads for a control that shows no
// text of its own: a field, a list, a pair of arrows, a slider, or a label whose text is a value.
// GTK keeps it on the widget's accessible object; wx 3.2 has no call for it on GTK. A list to pick
// from goes on reading its chosen item, as GTK's own lists do (one whose field takes typing reads
// the field's text, typed or chosen), and is labelled by the label or group title beside it that
// reads the name (without its colon); only without such a label does the name replace its item. A pair of
// arrows names its two buttons after it. GetAccessibleName gives the name as a reader says it: for a labelled
// list, its caption. Both do nothing when the toolkit offers no accessible objects.
void SetAccessibleName(wxWindow* window, const wxString& name);
wxString GetAccessibleName(wxWindow* window);

// Names the cell at `row` and `column` of a list of rows: a cell that shows an icon and a text
// reads as a whole only its parts, the text and an icon without a name; it is given `name`, and
// its icon `iconName`. Call it again after the rows change.
void SetCellAccessibleName(wxDataViewCtrl* list, unsigned row, unsigned column, const wxString& name,
                           const wxString& iconName);

} // namespace qv
