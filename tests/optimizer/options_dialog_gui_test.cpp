/*
 * Drives the options dialog against a profile file in a fresh temporary folder and checks what it
 * shows and what OK and Cancel leave in that file. Each test writes start values through the
 * fixture's profile, opens the dialog with Open, changes controls directly, and presses buttons
 * through Press. Texts the dialog reports are captured in m_messages. Stored reads the file back
 * through a separate profile object over the same path, so a value counts only if it reached the
 * file.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "optimizer/options.h"
#include "optimizer/options_ui.h"
#include "support/gui/event_loop.h"
#include "support/gui/press_button.h"
#include "support/test_images.h"
#include "ui/profile.h"

// The options dialog over a profile file of its own: what it shows, and what OK and Cancel leave
// in the profile for the next start and the next Open.
namespace {

// Builds the expected text from UTF-8 source literals, so umlauts compare as the same characters
// whatever the locale's narrow encoding is.
wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

class OptionsDialogGuiTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        // An empty path means no folder could be made, and every profile path built from it would
        // be wrong.
        ASSERT_FALSE(m_folder.empty());
        m_profile = std::make_unique<qv::CProfile>(m_folder + "/QvMain.conf");
    }
    void TearDown() override {
        // The dialog has no parent, so it is destroyed here; Destroy on a top-level window defers
        // the deletion to the event loop, and Yield lets that run before the profile and folder
        // are removed.
        if (m_dialog) m_dialog->Destroy();
        qvtest::Yield();
        m_profile.reset();
        qvtest::RemoveTree(m_folder);
    }
    qv::COptionsDlg& Open() {
        // Call once per test: TearDown destroys only the dialog held in m_dialog.
        m_dialog = new qv::COptionsDlg(nullptr, *m_profile);
        // The sink stores each message as a UTF-8 string, so a test can count and compare them
        // without any window.
        m_dialog->SetMessageSink(
            [this](const wxString& text) { m_messages.push_back(std::string(text.utf8_str())); });
        m_dialog->Show();
        return *m_dialog;
    }
    void Press(int id) {
        wxWindow* button = m_dialog->FindWindow(id);
        // Stops the test when no child has this id, instead of sending a press to null.
        ASSERT_NE(button, nullptr);
        qvtest::SendButtonPress(button);
    }
    // What the next start and the next Open read: the file as a fresh profile sees it.
    qv::OptionsValues Stored() const { return qv::LoadOptions(qv::CProfile(m_folder + "/QvMain.conf")); }

    std::string m_folder;
    std::unique_ptr<qv::CProfile> m_profile;
    qv::COptionsDlg* m_dialog = nullptr;
    std::vector<std::string> m_messages;
};

TEST_F(OptionsDialogGuiTest, ShowsTheStoredValuesWithItsTexts) {
    // ShowSplash is not written, so its box must show the default, checked; the folder has spaces
    // and an ampersand and must come back exactly.
    m_profile->WriteInt("Options", "ApplyOnLoad", 0);
    m_profile->WriteString("Options", "DefaultImageFolder", "/srv/Bilder & Fotos");
    qv::COptionsDlg& dialog = Open();
    EXPECT_EQ(dialog.GetTitle(), "Optionen");
    EXPECT_TRUE(dialog.ShowSplashCheck()->GetValue());
    EXPECT_FALSE(dialog.ApplyOnLoadCheck()->GetValue());
    EXPECT_EQ(dialog.FolderEdit()->GetValue(), U("/srv/Bilder & Fotos"));
    EXPECT_EQ(dialog.ShowSplashCheck()->GetLabel(), "Splash Screen beim Start anzeigen");
    EXPECT_EQ(dialog.ApplyOnLoadCheck()->GetLabel(), "Aktuelle Transformation auf geladene Bilder anwenden");
    EXPECT_EQ(dialog.Controls().Control(qv::COptionsDlg::kFolderLabelId)->GetLabel(),
              U("Standardordner für Bilder: "));
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "OK");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "Abbrechen");
    const wxSize client = dialog.GetClientSize();
    // Sizes are given in dialog units, so the client area is compared with their conversion to
    // pixels for the dialog's own font.
    EXPECT_EQ(client,
              dialog.ConvertDialogToPixels(wxSize(qv::kOptionsDialogWidth, qv::kOptionsDialogHeight)));
}

// Unchecking the splash, a wrong folder, OK, then Cancel after the message: the switch is stored
// for the next start, the folder stays what it was.
TEST_F(OptionsDialogGuiTest, WrongFolderKeepsTheDialogButStoresTheSwitches) {
    // The starting folder is a real directory, so the end of the test can tell that the rejected
    // folder was not written over it.
    m_profile->WriteString("Options", "DefaultImageFolder", m_folder);
    qv::COptionsDlg& dialog = Open();
    dialog.ShowSplashCheck()->SetValue(false);
    dialog.FolderEdit()->ChangeValue(m_folder + "/fehlt");
    // The switch reaches the file even though the dialog is cancelled afterwards, which is what
    // the read-back below shows.
    Press(wxID_OK);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], m_folder + "/fehlt ist kein gültiger Ordner!");
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.FolderEdit()->GetValue(), m_folder + "/fehlt");
    Press(wxID_CANCEL);
    EXPECT_FALSE(dialog.IsShown());
    const qv::OptionsValues stored = Stored();
    EXPECT_FALSE(stored.showSplash);
    // Reads the same key through the helper used at program start, besides LoadOptions.
    EXPECT_FALSE(qv::ShowSplashAtStart(qv::CProfile(m_folder + "/QvMain.conf")));
    EXPECT_EQ(stored.defaultImageFolder, m_folder);
}

TEST_F(OptionsDialogGuiTest, OkStoresTheFolderAsTypedOrRemovesIt) {
    qv::COptionsDlg& dialog = Open();
    // The trailing "/./" shows that the folder is stored exactly as typed, not normalised.
    const std::string typed = m_folder + "/./";
    dialog.FolderEdit()->ChangeValue(typed);
    dialog.ApplyOnLoadCheck()->SetValue(false);
    Press(wxID_OK);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(dialog.IsShown());
    // The return code is OK even though the dialog was shown without a modal loop.
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(Stored().defaultImageFolder, typed);
    EXPECT_FALSE(Stored().applyOnLoad);
    EXPECT_TRUE(Stored().showSplash);

    // The same dialog is shown again; an empty field on OK removes the key, so a lookup with a
    // default returns that default.
    dialog.Show();
    dialog.FolderEdit()->ChangeValue("");
    Press(wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(qv::CProfile(m_folder + "/QvMain.conf").GetString("Options", "DefaultImageFolder", "absent"),
              "absent");
}

TEST_F(OptionsDialogGuiTest, BrowsePutsThePickedFolderIntoTheField) {
    qv::COptionsDlg& dialog = Open();
    dialog.FolderEdit()->ChangeValue("/start");
    std::string asked;
    // The picker stands in for the folder chooser and receives the field's current text as its
    // starting point.
    dialog.SetFolderPicker([&](const std::string& start) {
        asked = start;
        return std::string("/picked/Bilder");
    });
    qvtest::SendButtonPress(dialog.BrowseButton());
    EXPECT_EQ(asked, "/start");
    EXPECT_EQ(dialog.FolderEdit()->GetValue(), "/picked/Bilder");
    // A picker that returns an empty string means nothing was chosen, and the field keeps its
    // previous value.
    dialog.SetFolderPicker([](const std::string&) { return std::string(); });
    qvtest::SendButtonPress(dialog.BrowseButton());
    EXPECT_EQ(dialog.FolderEdit()->GetValue(), "/picked/Bilder");
}

} // namespace
