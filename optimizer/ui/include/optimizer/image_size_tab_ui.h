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

    // What the workspace tells the page (the page's own work gives them their effect): the
    // loaded image's size, the fields back at that size, and the state of no image.
    void SetOriginalSize(int width, int height);
    void ResetFields();
    void Reset();
};

} // namespace qv
