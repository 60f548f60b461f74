/*
 * Reads and changes the mode of display 0 through wxDisplay, turning wx video modes into
 * DisplayMode values. The dialog shows the current and the recommended mode and a list of modes to
 * pick from, all taken from a mode choice built once from its inputs. CheckDisplayDepthAtStart
 * joins these pieces into a DisplayDepthStep: asking shows the dialog, changing calls
 * ChangeDisplayMode, and telling shows a message box unless a caller's function is given. The step
 * is then run with the current colour depth.
 */
#include "optimizer/display_modes_ui.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "optimizer/optimizer_texts.h"
#include "optimizer/optimizer_texts_ui.h"
#include "ui/accessible_name.h"
#include "ui/message_box.h"

namespace qv {
namespace {

// Short form for the UTF-8 conversion the German labels below need for their umlauts.
wxString U(const std::string& text) {
    return wxString::FromUTF8(text);
}

// Any outcome icon other than Information and Error shows a box with no icon.
MessageIcon IconOf(DisplayChangeIcon icon) {
    switch (icon) {
    case DisplayChangeIcon::Information:
        return MessageIcon::Information;
    case DisplayChangeIcon::Error:
        return MessageIcon::Error;
    default:
        return MessageIcon::None;
    }
}

} // namespace

// Every field is clamped at 0 before the unsigned cast, so a negative report becomes 0 instead of
// 4294967295; the frequency is always reported as 0 here.
DisplayMode CurrentDisplayMode() {
    const wxRect geometry = wxDisplay(0u).GetGeometry();
    const int depth = wxDisplayDepth();
    return {uint32_t(std::max(0, geometry.width)), uint32_t(std::max(0, geometry.height)),
            uint32_t(std::max(0, depth)), 0};
}

// One DisplayMode per listed wx mode, in the display's order and clamped the same way; the result
// is empty when the display lists no modes.
std::vector<DisplayMode> EnumerateDisplayModes() {
    std::vector<DisplayMode> modes;
    const wxArrayVideoModes all = wxDisplay(0u).GetModes();
    for (size_t i = 0; i < all.GetCount(); ++i) {
        const wxVideoMode& mode = all[i];
        modes.push_back({uint32_t(std::max(0, mode.GetWidth())), uint32_t(std::max(0, mode.GetHeight())),
                         uint32_t(std::max(0, mode.GetDepth())), uint32_t(std::max(0, mode.refresh))});
    }
    return modes;
}

int ChangeDisplayMode(const DisplayMode& mode) {
    const wxVideoMode wanted(int(mode.width), int(mode.height), int(mode.bitsPerPixel), int(mode.frequency));
    // The wx result is turned by DisplayChangeResultFor into the int that the depth step's change
    // function returns.
    return DisplayChangeResultFor(wxDisplay(0u).ChangeMode(wanted));
}

// Each group's value fields take consecutive ids from its first id: width, height, depth, refresh.
// The constructor's loop relies on that order.
const std::vector<ControlSpec>& DisplayModeDialogTable() {
    using K = ControlKind;
    using D = CDisplayModeDlg;
    constexpr AnchorFactors fixed{0, 0, 0, 0};
    static const std::vector<ControlSpec> table = {
        {K::Static, D::kMessageId, "", 38, 8, 202, 26, 0, fixed},
        {K::GroupBox, -1, "Aktuelle Auflösung", 7, 38, 113, 60, 0, fixed},
        {K::Static, -1, "Breite: ", 14, 51, 44, 8, 0, fixed},
        {K::Static, D::kCurrentFirstId, "", 62, 51, 54, 8, 0, fixed},
        {K::Static, -1, "Höhe:", 14, 62, 44, 8, 0, fixed},
        {K::Static, D::kCurrentFirstId + 1, "", 62, 62, 54, 8, 0, fixed},
        {K::Static, -1, "Tiefe:", 14, 73, 44, 8, 0, fixed},
        {K::Static, D::kCurrentFirstId + 2, "", 62, 73, 54, 8, 0, fixed},
        {K::Static, -1, "Auffrischen:", 14, 84, 44, 8, 0, fixed},
        {K::Static, D::kCurrentFirstId + 3, "", 62, 84, 54, 8, 0, fixed},
        {K::GroupBox, -1, "Empfohlene Auflösung", 127, 38, 113, 60, 0, fixed},
        {K::Static, -1, "Breite: ", 134, 51, 44, 8, 0, fixed},
        {K::Static, D::kRecommendedFirstId, "", 182, 51, 54, 8, 0, fixed},
        {K::Static, -1, "Höhe:", 134, 62, 44, 8, 0, fixed},
        {K::Static, D::kRecommendedFirstId + 1, "", 182, 62, 54, 8, 0, fixed},
        {K::Static, -1, "Tiefe:", 134, 73, 44, 8, 0, fixed},
        {K::Static, D::kRecommendedFirstId + 2, "", 182, 73, 54, 8, 0, fixed},
        {K::Static, -1, "Auffrischen:", 134, 84, 44, 8, 0, fixed},
        {K::Static, D::kRecommendedFirstId + 3, "", 182, 84, 54, 8, 0, fixed},
        {K::Static, -1, "&Neuer Videomodus:", 7, 108, 68, 8, 0, fixed},
        {K::DropDownList, D::kModeListId, "", 78, 106, 162, 80, 0, fixed},
        {K::DefaultButton, 1, "Auflösung &ändern", 104, 124, 76, 14, 0, fixed},
        {K::Button, 2, "Abbrechen", 186, 124, 54, 14, 0, fixed},
    };
    return table;
}

// m_choice is built in the initializer list, so the current, recommended and selectable modes
// exist before any control is filled.
CDisplayModeDlg::CDisplayModeDlg(wxWindow* parent, const DisplayMode& current,
                                 const std::vector<DisplayMode>& modes)
    : wxDialog(parent, wxID_ANY, "Brinmoor 2004"), m_choice(BuildModeChoice(current, modes)) {
    SetClientSize(ConvertDialogToPixels(wxSize(kDisplayModeDialogWidth, kDisplayModeDialogHeight)));
    m_controls = CDialogControls::Build(this, DisplayModeDialogTable());
    // The warning icon sits at (7,7) dialog units, outside the table and to the left of the
    // message text, which starts at x 38.
    new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX),
                       ConvertDialogToPixels(wxPoint(7, 7)));

    const ModeValueTexts now = ValueTexts(m_choice.current), best = ValueTexts(m_choice.recommended);
    const std::string values[2][4] = {{now.width, now.height, now.depth, now.frequency},
                                      {best.width, best.height, best.depth, best.frequency}};
    const char* names[4] = {"Breite", "Höhe", "Tiefe", "Auffrischen"};
    for (int group = 0; group < 2; ++group)
        for (int i = 0; i < 4; ++i) {
            // Group 0 fills the current mode's fields and group 1 the recommended one's; for
            // example group 1 and i 2 give kRecommendedFirstId + 2, the recommended depth.
            wxWindow* text = m_controls->Control((group ? kRecommendedFirstId : kCurrentFirstId) + i);
            text->SetLabel(U(values[group][i]));
            // The accessible names combine group and field, for example "Empfohlene Tiefe" for
            // that same field.
            SetAccessibleName(text, U(std::string(group ? "Empfohlene " : "Aktuelle ") + names[i]));
        }
    static_cast<wxStaticText*>(m_controls->Control(kMessageId))
        ->SetLabel(U(DepthMessage(m_choice.current.bitsPerPixel)));

    m_modeList = static_cast<wxChoice*>(m_controls->Control(kModeListId));
    for (const std::string& text : m_choice.texts)
        m_modeList->Append(U(text));
    SetAccessibleName(m_modeList, "Neuer Videomodus");
    // A negative selection leaves the list unselected; OK then keeps the dialog open, because OnOk
    // finds no valid pick.
    if (m_choice.selected >= 0) m_modeList->SetSelection(m_choice.selected);
    // With nothing to pick there is no mode to hand over: only Cancel is left.
    FindWindow(wxID_OK)->Enable(!m_choice.modes.empty());
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

// A pick outside the choice's modes returns without closing. Otherwise the mode is stored before
// EndDialog, so ChosenMode can read it once ShowModal returns.
void CDisplayModeDlg::OnOk() {
    const int picked = m_modeList->GetSelection();
    if (picked < 0 || size_t(picked) >= m_choice.modes.size()) return;
    m_devMode = m_choice.modes[size_t(picked)];
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

bool CheckDisplayDepthAtStart(std::function<void(const DisplayChangeOutcome& outcome)> tell) {
    DisplayDepthStep step;
    // Each ask builds a fresh dialog from the display's state at that moment; only a wxID_CANCEL
    // result counts as cancelled.
    step.ask = [](bool& cancelled) {
        CDisplayModeDlg dialog(nullptr, CurrentDisplayMode(), EnumerateDisplayModes());
        cancelled = dialog.ShowModal() == wxID_CANCEL;
        return dialog.ChosenMode();
    };
    step.change = ChangeDisplayMode;
    // Without a caller's function, each outcome's message id and caption are looked up in the
    // optimizer strings and shown with the mapped icon.
    step.tell = tell ? tell : [](const DisplayChangeOutcome& outcome) {
        ShowMessageBox(nullptr, OptimizerStrings().Get(outcome.messageId),
                       OptimizerStrings().Get(kStringDisplayCaption), MessageButtons::Ok,
                       IconOf(outcome.icon));
    };
    // The step starts from the current depth, already clamped at 0 by CurrentDisplayMode.
    return RunDisplayDepthStep(int(CurrentDisplayMode().bitsPerPixel), step);
}

} // namespace qv
