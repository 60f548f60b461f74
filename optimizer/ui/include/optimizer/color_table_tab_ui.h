#pragma once

#include <wx/panel.h>

namespace qv {

// Page 1 of the settings dialog's tabs: the colour table. Its controls come with the page's own
// work; until then it is an empty page. It starts disabled; the workspace enables it when an
// image opens.
class CColorTableTab : public wxPanel {
public:
    static constexpr int kTitleStringId = 32851; // "Farbtabelle"

    explicit CColorTableTab(wxWindow* parent);
};

} // namespace qv
