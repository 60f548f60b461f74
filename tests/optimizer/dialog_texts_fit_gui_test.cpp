/*
 * Checks that windows built from a control table show every text uncut. Each test builds a window
 * and shows it through the fixture's Keep so that it is laid out. It then asks qv::FindCutTexts
 * for each control whose text needs more room than it was given, and prints any hits with
 * Describe. The fixture owns the kept windows and destroys them in TearDown, or earlier where an
 * object they use must go first.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

#include "optimizer/about_facts_ui.h"
#include "optimizer/display_modes_ui.h"
#include "optimizer/document.h"
#include "optimizer/options_ui.h"
#include "optimizer/settings_pane_ui.h"
#include "support/gui/event_loop.h"
#include "support/test_images.h"
#include "ui/profile.h"
#include "ui/text_fit.h"

// Every window of the optimizer that is built from a control table shows each text whole in the
// theme's font: the settings pane with its two tab pages, the About sheet's pages, the options
// and the display-mode dialogs.
namespace {

// Builds the failure message with one indented line per cut control: its wx class name, its text,
// and the size it needs against the size it has, e.g. needs 120 x 16, has 96 x 16.
std::string Describe(const std::vector<qv::CutText>& cut) {
    std::string text;
    for (const qv::CutText& c : cut)
        text += "\n  " + std::string(wxString(c.control->GetClassInfo()->GetClassName()).utf8_str()) + " \"" +
                std::string(c.text.utf8_str()) + "\" needs " + std::to_string(c.needed.x) + " x " +
                std::to_string(c.needed.y) + ", has " + std::to_string(c.given.x) + " x " +
                std::to_string(c.given.y);
    return text;
}

// Deleter for Owned that calls Destroy rather than delete, so wx tears the window down its own
// way.
struct Destroyer {
    void operator()(wxWindow* window) const { window->Destroy(); }
};
using Owned = std::unique_ptr<wxWindow, Destroyer>;

class DialogTextsFitTest : public testing::Test {
protected:
    // Clearing m_windows destroys every kept window, and the yield lets wx finish that destruction
    // before the next test starts.
    void TearDown() override {
        m_windows.clear();
        qvtest::Yield();
    }
    // Takes ownership, shows the window and yields so that layout is done before any size is
    // measured. It returns the same pointer with the type it was given.
    template <typename W> W* Keep(W* window) {
        m_windows.emplace_back(window);
        window->Show();
        qvtest::Yield();
        return window;
    }
    qv::OptimizerDocument m_document;
    std::vector<Owned> m_windows;
};

TEST_F(DialogTextsFitTest, SettingsPaneAndItsTabPages) {
    auto* frame = Keep(new wxFrame(nullptr, wxID_ANY, "Einstellungen", wxDefaultPosition, wxSize(400, 800)));
    // The pane is a child of the kept frame, so it dies with the frame and needs no Keep of its
    // own. The yield lays it out inside the 400 x 800 frame.
    auto* pane = new qv::CSettingsPaneWnd(frame, m_document);
    qvtest::Yield();
    const std::vector<qv::CutText> cut = qv::FindCutTexts(pane);
    EXPECT_TRUE(cut.empty()) << Describe(cut);
}

TEST_F(DialogTextsFitTest, AboutSheetPages) {
    auto* frame = Keep(new wxFrame(nullptr, wxID_ANY, "Quorvane"));
    auto* sheet = Keep(qv::CreateAboutSheet(frame));
    const std::vector<qv::CutText> cut = qv::FindCutTexts(sheet);
    EXPECT_TRUE(cut.empty()) << Describe(cut);
}

TEST_F(DialogTextsFitTest, OptionsDialog) {
    const std::string folder = qvtest::MakeTempFolder();
    {
        qv::CProfile profile(folder + "/QvMain.conf");
        auto* dialog = Keep(new qv::COptionsDlg(nullptr, profile));
        const std::vector<qv::CutText> cut = qv::FindCutTexts(dialog);
        EXPECT_TRUE(cut.empty()) << Describe(cut);
        // The dialog must be destroyed here, while profile is still alive; otherwise TearDown
        // would destroy it only after profile has gone out of scope.
        m_windows.clear();
        qvtest::Yield();
    }
    // The folder is removed only after the profile's scope has closed.
    qvtest::RemoveTree(folder);
}

TEST_F(DialogTextsFitTest, DisplayModeDialog) {
    const std::vector<qv::DisplayMode> modes{{1024, 768, 16, 60}, {1024, 768, 24, 60}, {1280, 1024, 32, 75}};
    // The current mode has 8 bits, so the dialog shows its depth message and offers the deeper
    // modes.
    auto* dialog = Keep(new qv::CDisplayModeDlg(nullptr, qv::DisplayMode{1024, 768, 8, 60}, modes));
    const std::vector<qv::CutText> cut = qv::FindCutTexts(dialog);
    EXPECT_TRUE(cut.empty()) << Describe(cut);
}

} // namespace
