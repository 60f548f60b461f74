#pragma once

#include <wx/panel.h>

namespace qv {

// Page 0 of the settings dialog's tabs: the image's size. Its controls come with the page's own
// work; until then it is an empty page. It starts disabled; the workspace enables it when an
// image opens.
class CImageSizeTab : public wxPanel {
public:
    static constexpr int kTitleStringId = 32850; // "Imagegröße"

    explicit CImageSizeTab(wxWindow* parent);
};

} // namespace qv
