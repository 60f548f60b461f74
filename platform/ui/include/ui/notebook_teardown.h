#pragma once

class wxWindow;

namespace qv {

// Takes the tabs off each notebook below `top`, a window about to be destroyed. GTK's
// accessibility bridge asks each tab for its state while its page is being taken out of its
// notebook, and a tab then looks for a page that is no longer there and makes GTK complain; a
// notebook that shows no tabs is not asked.
void HideNotebookTabsBelow(wxWindow* top);

} // namespace qv
