#pragma once

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "optimizer/display_modes.h"
#include "ui/dialog_builder.h"

class wxChoice;

namespace qv {

// The display as wx tells it: the size from the display's geometry and the depth from
// wxDisplayDepth() (the current mode itself reads empty on GTK), frequency 0.
DisplayMode CurrentDisplayMode();
// The display's modes in the order wx lists them.
std::vector<DisplayMode> EnumerateDisplayModes();
// Tries to switch the display to `mode` and returns the display-change result.
int ChangeDisplayMode(const DisplayMode& mode);

// The display-mode dialog's controls, places in dialog units; its size is 247 x 145.
const std::vector<ControlSpec>& DisplayModeDialogTable();
constexpr int kDisplayModeDialogWidth = 247;
constexpr int kDisplayModeDialogHeight = 145;

// The dialog start-up shows on a display of 256 colours or fewer: the current mode, the
// recommended one, and the modes of the same size with more colours to pick from. OK hands the
// picked mode to start-up; with no mode to pick OK stays disabled. The dialog itself changes
// nothing.
class CDisplayModeDlg : public wxDialog {
public:
    static constexpr int kMessageId = 1052, kModeListId = 1051;
    static constexpr int kCurrentFirstId = 1043, kRecommendedFirstId = 1047;

    CDisplayModeDlg(wxWindow* parent, const DisplayMode& current, const std::vector<DisplayMode>& modes);

    const ModeChoice& Choice() const { return m_choice; }
    wxChoice* ModeList() const { return m_modeList; }
    const CDialogControls& Controls() const { return *m_controls; }
    // The mode picked at OK; nothing before OK, after Cancel or when no mode was offered.
    const std::optional<DisplayMode>& ChosenMode() const { return m_devMode; }

    // OK as the button does it.
    void OnOk();

private:
    ModeChoice m_choice;
    std::shared_ptr<CDialogControls> m_controls;
    wxChoice* m_modeList = nullptr;
    std::optional<DisplayMode> m_devMode;
};

// Start-up's depth step on this display: the dialog when the depth is 8 bits or fewer, the switch
// to the chosen mode and the message of its result, each box without owner and with the caption
// "Auflösung ändern". True when start-up goes on; false after Cancel or a result that ends it.
// `tell`, when given, shows the outcome instead of the message box (a test hook).
bool CheckDisplayDepthAtStart(std::function<void(const DisplayChangeOutcome& outcome)> tell = {});

} // namespace qv
