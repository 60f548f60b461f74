#pragma once

#include <wx/panel.h>

#include "imaging/ximage.h"

namespace qv {

// Page 1 of the settings dialog's tabs: the colour table. Its controls come with the page's own
// work; until then it is an empty page. It starts disabled; the workspace enables it when an
// image opens.
class CColorTableTab : public wxPanel {
public:
    static constexpr int kTitleStringId = 32851; // "Farbtabelle"

    explicit CColorTableTab(wxWindow* parent);

    // What the workspace and the image pane tell the page (the page's own work gives them their
    // effect): the optimized image's table with its count (none and 0 empty the grid), whether its
    // "&Laden..." and "&Speichern..." buttons may be used, and the state of no image.
    void SetColors(const RGBQUAD* table, int count);
    void EnablePaletteButtons(bool enable);
    void Reset();
};

} // namespace qv
