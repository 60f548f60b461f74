#pragma once

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <vector>

#include "optimizer/image_size.h"
#include "ui/dialog_builder.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

namespace qv {

class OptimizerDocument;

// The image-size page's controls in tab order, places in dialog units (the lock icon, which comes
// first, is made beside them: the table has no kind for it).
const std::vector<ControlSpec>& ImageSizeTabTable();

// Page 0 of the settings dialog's tabs: the loaded image's size and a new width, height or
// percentage, the proportions locked or free, smooth or jagged resampling, and "Anwenden", which
// rebuilds the working image at that size from the loaded image and optimizes it again. The
// fields' arithmetic is the document's image-size model, and the resize is the document's; this
// page only mirrors them. It starts disabled; the workspace enables it when an image opens.
class CImageSizeTab : public wxPanel {
public:
    static constexpr int kWidthId = 1024, kHeightId = 1025, kPercentId = 1026, kLockId = 1027;
    static constexpr int kLoadedWidthId = 1028, kLoadedHeightId = 1029, kQualityId = 1030;
    static constexpr int kIconId = 1031, kApplyId = 1011;

    // Shows a message to the user (an OK box).
    using MessageShower = std::function<void(const wxString& text)>;

    // `document` must outlive the page.
    CImageSizeTab(wxWindow* parent, OptimizerDocument& document);

    // Shows the model's fields again.
    void Mirror();
    // What "Anwenden" does. A size the image pane refuses is said in a message and the image stays
    // as it was; false then.
    bool ApplySize();
    // Null restores the message box.
    void SetMessageShower(MessageShower shower) { m_shower = std::move(shower); }

    ImageSize& Model() { return m_model; }
    wxWindow* Control(int id) const;

private:
    void BindEvents();

    OptimizerDocument& m_document;
    ImageSize& m_model;
    std::shared_ptr<CDialogControls> m_controls;
    wxStaticBitmap* m_lockIcon = nullptr;
    wxStaticText* m_loadedWidth = nullptr;
    wxStaticText* m_loadedHeight = nullptr;
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    wxTextCtrl* m_percent = nullptr;
    wxCheckBox* m_lock = nullptr;
    wxChoice* m_quality = nullptr;
    wxButton* m_apply = nullptr;
    MessageShower m_shower;
};

} // namespace qv
