/*
 * Builds the image-size page from its control table plus a drawn chain icon, and binds each
 * control to the document's size model. Every user edit goes to the model, then Mirror writes the
 * model's texts, lock, quality and enable states back. Mirror writes a value only where it
 * differs, and text fields are set without events, so it triggers none of the handlers here. Apply
 * goes to the document; on failure its message is shown by the injected shower, or by a warning
 * box after the press has been answered.
 */
#include "optimizer/image_size_ui.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>

#include "optimizer/document.h"
#include "ui/accessible_name.h"
#include "ui/id_table.h"
#include "ui/message_box.h"
#include "ui/mirror_text.h"

namespace qv {

namespace {

constexpr const char* kMessageCaption = "QvMain";

// The lock icon: two chain links, drawn here (the background is masked out).
wxBitmap ChainIcon(const wxSize& size) {
    // Example for a 30×30 icon: the pen is max(1,3)=3 wide, w=12, h=18, r=6. The links are drawn
    // at x 9, one at y 1 and one at y 11, so they overlap between y 11 and 19.
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxColour(64, 64, 64), std::max(1, size.x / 10)));
        const int w = size.x * 2 / 5, h = size.y * 3 / 5, r = std::max(2, w / 2);
        dc.DrawRoundedRectangle(size.x / 2 - w / 2, 1, w, h, r);
        dc.DrawRoundedRectangle(size.x / 2 - w / 2, size.y - h - 1, w, h, r);
        // Detaches the bitmap from the DC, so the mask below is built from the finished drawing.
        dc.SelectObject(wxNullBitmap);
    }
    // White becomes transparent, so only the grey links show over the page.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

} // namespace

// Built once and shared by reference; the constructor finds the value fields, edits, box, list and
// button by their ids, and the quality items are separated by "\n".
const std::vector<ControlSpec>& ImageSizeTabTable() {
    using K = ControlKind;
    constexpr AnchorFactors fixed{0, 0, 0, 0};
    static const std::vector<ControlSpec> table = {
        {K::GroupBox, -1, "Dateigröße", 4, 3, 120, 33, 0, fixed},
        {K::Static, -1, "Breite:", 13, 12, 29, 8, wxALIGN_RIGHT, fixed},
        {K::Static, CImageSizeTab::kLoadedWidthId, "", 46, 12, 69, 8, wxST_NO_AUTORESIZE, fixed},
        {K::Static, -1, "Höhe:", 13, 23, 29, 8, wxALIGN_RIGHT, fixed},
        {K::Static, CImageSizeTab::kLoadedHeightId, "", 46, 23, 69, 8, wxST_NO_AUTORESIZE, fixed},
        {K::GroupBox, -1, "Neue Größe", 4, 39, 120, 84, 0, fixed},
        {K::Static, -1, "Breite:", 13, 51, 29, 8, wxALIGN_RIGHT, fixed},
        {K::Edit, CImageSizeTab::kWidthId, "", 46, 49, 28, 12, 0, fixed},
        {K::Static, -1, "Pixel", 78, 51, 18, 8, 0, fixed},
        {K::Static, -1, "Höhe:", 13, 65, 29, 8, wxALIGN_RIGHT, fixed},
        {K::Edit, CImageSizeTab::kHeightId, "", 46, 63, 28, 12, 0, fixed},
        {K::Static, -1, "Pixel", 78, 65, 18, 8, 0, fixed},
        {K::Static, -1, "Prozent:", 7, 79, 37, 8, wxALIGN_RIGHT, fixed},
        {K::Edit, CImageSizeTab::kPercentId, "", 46, 77, 28, 12, 0, fixed},
        {K::CheckBox, CImageSizeTab::kLockId, "Porportionen erzwingen", 13, 94, 96, 10, 0, fixed},
        {K::Static, -1, "Qualität:", 13, 107, 29, 8, wxALIGN_RIGHT, fixed},
        // A sorted list: the items in their sorted order.
        {K::DropDownList, CImageSizeTab::kQualityId, "Gezackt\nGlatt", 46, 105, 58, 47, 0, fixed},
        {K::Button, CImageSizeTab::kApplyId, "Anwenden", 4, 126, 48, 12, 0, fixed},
    };
    return table;
}

CImageSizeTab::CImageSizeTab(wxWindow* parent, OptimizerDocument& document)
    : wxPanel(parent, wxID_ANY), m_document(document), m_model(document.Size()) {
    // The icon is sized in dialog units like the table's controls; it is made outside the table,
    // so Control serves its id separately.
    const wxSize iconSize = ConvertDialogToPixels(wxSize(20, 20));
    m_lockIcon = new wxStaticBitmap(this, ToWindowId(kIconId), ChainIcon(iconSize),
                                    ConvertDialogToPixels(wxPoint(99, 53)), iconSize);
    m_controls = CDialogControls::Build(this, ImageSizeTabTable());
    const CDialogControls& c = *m_controls;
    m_loadedWidth = c.ControlAs<wxStaticText>(kLoadedWidthId);
    m_loadedHeight = c.ControlAs<wxStaticText>(kLoadedHeightId);
    m_width = c.ControlAs<wxTextCtrl>(kWidthId);
    m_height = c.ControlAs<wxTextCtrl>(kHeightId);
    m_percent = c.ControlAs<wxTextCtrl>(kPercentId);
    m_lock = c.ControlAs<wxCheckBox>(kLockId);
    m_quality = c.ControlAs<wxChoice>(kQualityId);
    m_apply = c.ControlAs<wxButton>(kApplyId);

    SetAccessibleName(m_loadedWidth, wxString::FromUTF8("Dateigröße Breite"));
    SetAccessibleName(m_loadedHeight, wxString::FromUTF8("Dateigröße Höhe"));
    SetAccessibleName(m_width, wxString::FromUTF8("Breite"));
    SetAccessibleName(m_height, wxString::FromUTF8("Höhe"));
    SetAccessibleName(m_percent, wxString::FromUTF8("Prozent"));
    SetAccessibleName(m_quality, wxString::FromUTF8("Qualität"));
    SetAccessibleName(m_lockIcon, wxString::FromUTF8("Proportionen gekoppelt"));

    BindEvents();
    Mirror();
    Disable();
}

wxWindow* CImageSizeTab::Control(int id) const {
    return id == kIconId ? m_lockIcon : m_controls->Control(id);
}

void CImageSizeTab::BindEvents() {
    // Fields written by the program change with ChangeValue, which reports nothing: each event
    // here is the user's.
    m_width->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // The whole field text goes to the model, which derives the other fields; Mirror writes
        // them back without events, so this handler does not run again for them.
        m_model.TypeWidth(std::string(m_width->GetValue().utf8_str()));
        Mirror();
    });
    m_height->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_model.TypeHeight(std::string(m_height->GetValue().utf8_str()));
        Mirror();
    });
    m_percent->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_model.TypePercent(std::string(m_percent->GetValue().utf8_str()));
        Mirror();
    });
    m_lock->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // A report that already matches the model changes nothing and skips Mirror.
        if (m_lock->IsChecked() == m_model.Locked()) return;
        m_model.SetLocked(m_lock->IsChecked());
        Mirror();
    });
    // GTK may report a pick twice; a repeat of the model's selection is ignored.
    m_quality->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // A repeat is ignored only while Apply is enabled; with Apply disabled, even the model's
        // own selection is passed to SelectQuality again.
        if (m_quality->GetSelection() == m_model.QualitySelection() && m_model.ApplyEnabled()) return;
        m_model.SelectQuality(m_quality->GetSelection());
        Mirror();
    });
    m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplySize(); });
}

void CImageSizeTab::Mirror() {
    SetLabelIfChanged(m_loadedWidth, m_model.LoadedWidthText());
    SetLabelIfChanged(m_loadedHeight, m_model.LoadedHeightText());
    SetTextIfChanged(m_width, m_model.WidthText());
    SetTextIfChanged(m_height, m_model.HeightText());
    SetTextIfChanged(m_percent, m_model.PercentText());
    m_lock->SetValue(m_model.Locked());
    m_lockIcon->Show(m_model.Locked());
    m_percent->Enable(m_model.PercentEnabled());
    // The selection is set only on a difference, so Mirror leaves a matching list untouched.
    if (m_quality->GetSelection() != m_model.QualitySelection())
        m_quality->SetSelection(m_model.QualitySelection());
    m_apply->Enable(m_model.ApplyEnabled());
}

bool CImageSizeTab::ApplySize() {
    std::string message;
    // The document applies the size and may change the model; Mirror runs before any message so
    // the page shows the result behind it.
    const bool applied = m_document.ApplySize(message);
    Mirror();
    if (!applied) {
        const wxString text = wxString::FromUTF8(message);
        if (m_shower)
            m_shower(text);
        else
            // Once the press has been answered: a box inside it would keep whoever pressed waiting.
            CallAfter([this, text] {
                ShowMessageBox(this, text, kMessageCaption, MessageButtons::Ok, MessageIcon::Warning);
            });
    }
    // A message is shown only on failure; a successful apply returns true without one.
    return applied;
}

} // namespace qv
