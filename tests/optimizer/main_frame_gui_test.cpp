/*
 * Drives the real main frame against a profile and a small PPM photo, both kept in a temporary
 * folder. Every dialog and launcher the frame would show or start is replaced by a lambda that
 * records what was asked and answers from a fixture field. Each test therefore sets m_answer,
 * m_openPath or m_savePath first, issues a command, then inspects the recorded vectors, the title
 * and the menu states. Commands arrive as menu events followed by a yield, and menu states are
 * read only after UpdateWindowUI has run the update handlers. Because the frame is held through a
 * weak reference, a test can tell whether closing really destroyed it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>

#include "optimizer/about_facts_ui.h"
#include "optimizer/command_ids.h"
#include "optimizer/frame_title.h"
#include "optimizer/image_pane_ui.h"
#include "optimizer/main_frame_ui.h"
#include "optimizer/settings_pane_ui.h"
#include "optimizer/window_placement.h"
#include "optimizer/workspace_ui.h"
#include "optimizer/zoom_commands.h"
#include "optimizer_fixtures.h"
#include "support/gif_decode.h"
#include "support/gui/event_loop.h"
#include "support/gui/pick_choice.h"
#include "support/gui/press_button.h"
#include "support/j2k_decode.h"
#include "support/jpeg_decode.h"
#include "support/png_decode.h"
#include "support/test_images.h"
#include "ui/id_table.h"
#include "ui/image_view.h"
#include "ui/profile.h"

// The optimizer's main window on the display: its menus and their states, the title, opening,
// applying, saving and closing through the workspace with the dialogs answered by the test, the
// zoom commands, the bars, the programs it starts and the placement in the profile.
namespace {

namespace cmd = qv::cmd;
using qv::SaveAnswer;

wxString U(const std::string& text) {
    return wxString::FromUTF8(text);
}

// Each test gets a fresh folder, profile, photo and frame, so placement records, saved files and
// recorded answers never leak between tests.
class MainFrameGuiTest : public testing::Test {
protected:
    // The profile and the photo must exist before MakeFrame, because the frame reads the profile
    // while it is built and tests open the photo right away.
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        // The profile file lives inside the temporary folder, so the placement and format written
        // on close land there and are removed with it.
        m_profile = std::make_unique<qv::CProfile>(m_folder + "/config/QvMain.conf");
        m_photo = qvopt_test::WritePpm(m_folder, "photo.ppm", 48, 32, qvopt_test::Gradient);
        MakeFrame();
    }
    // Tests that close the frame leave the weak reference null, so Destroy runs only for a frame
    // still alive. The yield lets the pending destruction finish before the profile it refers to
    // is released.
    void TearDown() override {
        if (m_frame) m_frame->Destroy();
        qvtest::Yield();
        m_profile.reset();
        // ASaveThatFailsSaysSoAndLosesNothing leaves this folder at mode 0500, and write
        // permission must come back before RemoveTree can delete what it holds. Where the folder
        // does not exist, chmod just returns an error that is ignored.
        chmod((m_folder + "/locked").c_str(), 0700);
        qvtest::RemoveTree(m_folder);
    }

    // The recording dialogs and launchers are installed before RestoreWindowPlacement and before
    // any command, so no real dialog or program can appear. PlacementRoundTrip calls this again to
    // rebuild a frame from what the profile holds.
    void MakeFrame() {
        m_frame = new qv::CQvMainFrame(*m_profile);
        qv::WorkspaceDialogs dialogs;
        // Every question is kept word for word, and the answer is whatever the test set; it is
        // Cancel unless changed.
        dialogs.ask = [this](const std::string& question) {
            m_questions.push_back(question);
            return m_answer;
        };
        // An empty m_openPath makes the chooser report false, which the workspace treats as a
        // cancelled dialog.
        dialogs.chooseOpen = [this](const qv::OpenRequest& request, std::string& path) {
            m_openRequests.push_back(request);
            path = m_openPath;
            return !path.empty();
        };
        // Works like the open chooser: the request is kept so its suggested file name and filter
        // can be checked, and an empty m_savePath cancels.
        dialogs.chooseSave = [this](const qv::SaveRequest& request, std::string& path) {
            m_saveRequests.push_back(request);
            path = m_savePath;
            return !path.empty();
        };
        dialogs.showFailure = [this](const std::string& message) { m_failures.push_back(message); };
        m_frame->Workspace().SetDialogs(dialogs);
        qv::FrameLaunchers launchers;
        launchers.openInBrowser = [this](const std::string& target) {
            m_browsed.push_back(target);
            return true;
        };
        // Both launchers report success after recording, so the frame never reaches its failure
        // path for starting programs.
        launchers.startProgram = [this](const std::vector<std::string>& argv) {
            m_started.push_back(argv);
            return true;
        };
        m_frame->SetLaunchers(launchers);
        // This reads the "Window Position" record from the profile; the yield processes the events
        // its resize and move produce before a test reads the geometry.
        m_frame->RestoreWindowPlacement();
        qvtest::Yield();
    }

    // Sends the menu event as if the user picked the item. The id goes through qv::ToWindowId
    // because the menus are queried with the same mapping.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, qv::ToWindowId(id));
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
        qvtest::Yield();
    }
    wxMenuBar* Menus() { return m_frame->GetMenuBar(); }
    // Menu enable and check states are set by update-UI handlers, so they are refreshed here
    // first; otherwise the value read could be stale.
    bool Enabled(int id) {
        m_frame->UpdateWindowUI();
        return Menus()->IsEnabled(qv::ToWindowId(id));
    }
    bool Checked(int id) {
        m_frame->UpdateWindowUI();
        return Menus()->IsChecked(qv::ToWindowId(id));
    }
    // The size without a stored placement: 800 x 600, or the minimum where that is larger.
    wxSize DefaultSize() {
        const wxSize min = m_frame->GetMinSize();
        // For example, a minimum of 900 x 500 gives 900 x 600: the larger width comes from the
        // minimum and the height from 600.
        return wxSize(std::max(800, min.x), std::max(600, min.y));
    }
    std::string Title() { return m_frame->GetTitle().utf8_string(); }
    qv::CSettingsDlg& Settings() { return m_frame->Workspace().SettingsDialog(); }

    // The open chooser hands back m_openPath, so setting it before the command decides which file
    // opens; an empty path cancels.
    void Open(const std::string& path) {
        m_openPath = path;
        Command(cmd::kFileOpen);
    }
    // The user picks a target in the format list, then presses "Anwenden".
    void ApplyTarget(int formatItem) {
        // An ASSERT failing inside this void helper ends only the helper, and the calling test
        // goes on.
        auto* formats = dynamic_cast<wxChoice*>(Settings().Control(1008));
        ASSERT_NE(formats, nullptr);
        qvtest::PickChoice(formats, formatItem);
        auto* apply = dynamic_cast<wxButton*>(Settings().Control(1006));
        ASSERT_NE(apply, nullptr);
        // The press goes straight to the button's own handler, synchronously, the same way a click
        // reaches it.
        wxCommandEvent press(wxEVT_BUTTON, apply->GetId());
        press.SetEventObject(apply);
        apply->GetEventHandler()->ProcessEvent(press);
        qvtest::Yield();
    }

    std::string m_folder, m_photo, m_openPath, m_savePath;
    std::unique_ptr<qv::CProfile> m_profile;
    // Becomes null once wxWidgets destroys the frame, which lets tests check that a close really
    // went through.
    wxWeakRef<qv::CQvMainFrame> m_frame;
    // Cancel by default, so a question a test did not expect leaves the image and the copy as they
    // were.
    SaveAnswer m_answer = SaveAnswer::Cancel;
    std::vector<std::string> m_questions, m_failures, m_browsed;
    std::vector<std::vector<std::string>> m_started;
    std::vector<qv::OpenRequest> m_openRequests;
    std::vector<qv::SaveRequest> m_saveRequests;
};

TEST_F(MainFrameGuiTest, MenusAndTheirStatesWithoutAnImage) {
    ASSERT_EQ(Menus()->GetMenuCount(), 4u);
    const char* titles[] = {"&Datei", "&Ansicht", "&Werkzeuge", "&Hilfe"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Menus()->GetMenuLabel(i), U(titles[i]));
    EXPECT_EQ(Menus()->GetLabel(qv::ToWindowId(cmd::kFileOpen)), U("&\u00D6ffnen...\tAlt+O"));
    EXPECT_EQ(Menus()->GetLabel(qv::ToWindowId(cmd::kAbout)), U("&\u00DCber Quorvane"));
    // Only the label of this item is checked here; its enabled state is covered by the ZoomItems
    // loop below.
    EXPECT_EQ(Menus()->GetLabel(qv::ToWindowId(32800)), "1000%");
    EXPECT_EQ(Title(), "Velbrook Quorvane 2004");

    EXPECT_TRUE(Enabled(cmd::kFileOpen));
    EXPECT_FALSE(Enabled(cmd::kFileClose));
    EXPECT_FALSE(Enabled(cmd::kFileSaveAs));
    // With no image every zoom level is both disabled and unchecked, so no level appears selected.
    for (const qv::ZoomItem& item : qv::ZoomItems()) {
        EXPECT_FALSE(Enabled(item.id)) << item.id;
        EXPECT_FALSE(Checked(item.id)) << item.id;
    }
    EXPECT_FALSE(Enabled(cmd::kZoomFit));
    EXPECT_FALSE(Enabled(cmd::kZoomAlwaysFit));
    EXPECT_TRUE(Checked(cmd::kViewToolBar));
    EXPECT_TRUE(Checked(cmd::kViewStatusBar));
    // These commands need no image, so they stay enabled while the file commands that do need one
    // are off.
    for (int id : {cmd::kBatchWizard, cmd::kOptions, cmd::kHelpTopics, cmd::kHomepage, cmd::kAbout,
                   cmd::kSoftwareUpdate, cmd::kAppExit})
        EXPECT_TRUE(Enabled(id)) << id;

    wxToolBar* tools = m_frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetToolsCount(), 6u);
    EXPECT_EQ(tools->GetToolShortHelp(qv::ToWindowId(cmd::kBatchWizard)), "Batch Wizard");
    EXPECT_EQ(tools->GetToolLongHelp(qv::ToWindowId(cmd::kBatchWizard)), U("Batch Wizard \u00F6ffnen"));
    EXPECT_EQ(tools->FindById(qv::ToWindowId(cmd::kFileSaveAs))->GetLabel(), "Speichern");
    // Without an image the settings tabs can be switched, while their pages' controls are off.
    EXPECT_TRUE(Settings().Control(1023)->IsEnabled());
    EXPECT_FALSE(Settings().Control(1006)->IsEnabled());
    EXPECT_FALSE(Settings().Control(1008)->IsEnabled());
}

TEST_F(MainFrameGuiTest, OpenShowsTheFileAtOneHundredPercent) {
    // The folder is written before opening so the open request can be checked to carry it as its
    // initial folder.
    m_profile->WriteString("Options", "DefaultImageFolder", m_folder);
    Open(m_photo);
    EXPECT_EQ(Title(), "Velbrook Quorvane 2004 - [photo.ppm]");
    ASSERT_EQ(m_openRequests.size(), 1u);
    EXPECT_EQ(m_openRequests[0].initialFolder, m_folder);
    EXPECT_TRUE(Enabled(cmd::kFileClose));
    EXPECT_TRUE(Enabled(cmd::kFileSaveAs));
    // Opening selects the 100% level, and it is checked together with kZoomActualPixels.
    EXPECT_TRUE(Checked(32788));
    EXPECT_TRUE(Checked(cmd::kZoomActualPixels));
    EXPECT_FALSE(Checked(32791));
    EXPECT_TRUE(Enabled(cmd::kZoomFit));
    // Every control of the settings is on, the quality group's too.
    for (int id : {1008, 1010, 1016})
        EXPECT_TRUE(Settings().Control(id)->IsEnabled()) << id;
    // "ApplyOnLoad" is on by default: the first apply ran without marking the copy.
    EXPECT_FALSE(Settings().GetExtension().empty());
    // With no " *" marker in the title, the apply that ran on load did not mark the copy as
    // unsaved.
    EXPECT_EQ(Title().find(" *"), std::string::npos);
}

TEST_F(MainFrameGuiTest, ZoomCommandsKeepTheirChecks) {
    Open(m_photo);
    Command(32791); // 50%
    EXPECT_EQ(m_frame->Workspace().ImagePaneWindow().View().GetZoomLevel(), 50);
    EXPECT_TRUE(Checked(32791));
    EXPECT_FALSE(Checked(32788));
    EXPECT_FALSE(Checked(cmd::kZoomActualPixels));
    Command(cmd::kZoomActualPixels);
    EXPECT_TRUE(Checked(32788));
    EXPECT_TRUE(Checked(cmd::kZoomActualPixels));

    // Always-fit disables plain fit and every level, yet the level equal to the fitted zoom still
    // shows checked.
    Command(cmd::kZoomAlwaysFit);
    EXPECT_TRUE(m_frame->Workspace().ImagePaneWindow().View().IsAlwaysFit());
    EXPECT_TRUE(Checked(cmd::kZoomAlwaysFit));
    EXPECT_TRUE(Enabled(cmd::kZoomAlwaysFit));
    EXPECT_FALSE(Enabled(cmd::kZoomFit));
    const int fitted = m_frame->Workspace().ImagePaneWindow().View().GetZoomLevel();
    for (const qv::ZoomItem& item : qv::ZoomItems()) {
        EXPECT_FALSE(Enabled(item.id)) << item.id;
        EXPECT_EQ(Checked(item.id), item.level == fitted) << item.id;
    }
    // Turning always-fit off again re-enables the level items.
    Command(cmd::kZoomAlwaysFit);
    EXPECT_FALSE(Checked(cmd::kZoomAlwaysFit));
    EXPECT_TRUE(Enabled(32788));
}

TEST_F(MainFrameGuiTest, ApplySaveToEachTargetAndReadItBack) {
    Open(m_photo);
    struct Target {
        int item;
        const char* extension;
        const char* filter;
    };
    // Items 3 and 4 both save as PNG with the same filter, so two format items share one extension
    // here.
    const Target targets[] = {
        {0, "GIF", "GIF-Bilder (*.gif)|*.gif||"},      {1, "JPG", "JPEG-Bilder (*.jpg)|*.jpg||"},
        {2, "J2K", "JPEG2000-Bilder (*.j2k)|*.j2k||"}, {3, "PNG", "PNG-Bilder (*.png)|*.png||"},
        {4, "PNG", "PNG-Bilder (*.png)|*.png||"},
    };
    // Each target is applied twice to show the unsaved marker is not doubled. The save must then
    // clear the marker, and an independent decoder reads back the source size of 48 x 32.
    for (const Target& t : targets) {
        ApplyTarget(t.item);
        EXPECT_EQ(Title(), "Velbrook Quorvane 2004 - [photo.ppm *]") << t.item;
        ApplyTarget(t.item);
        EXPECT_EQ(Title(), "Velbrook Quorvane 2004 - [photo.ppm *]") << "one marker only";
        m_savePath = m_folder + "/out" + std::to_string(t.item) + "." + t.extension;
        // Cleared so the size check counts only the request this save makes.
        m_saveRequests.clear();
        Command(cmd::kFileSaveAs);
        ASSERT_EQ(m_saveRequests.size(), 1u);
        // The suggested name keeps the source's base name and swaps in the target's upper-case
        // extension.
        EXPECT_EQ(m_saveRequests[0].fileName, std::string("photo.") + t.extension);
        EXPECT_EQ(m_saveRequests[0].filter, t.filter);
        EXPECT_EQ(Title(), "Velbrook Quorvane 2004 - [photo.ppm]") << t.item;

        const std::vector<uint8_t> bytes = qvtest::ReadWholeFile(m_savePath);
        ASSERT_FALSE(bytes.empty()) << m_savePath;
        int width = 0, height = 0;
        if (t.item == 0) {
            qvtest::GifDecoded gif;
            std::string error;
            ASSERT_TRUE(qvtest::DecodeGifWithGiflib(bytes, gif, error)) << error;
            // For GIF the logical screen size is what gets compared.
            width = gif.screenWidth;
            height = gif.screenHeight;
        } else if (t.item == 1) {
            const auto jpeg = qvtest::DecodeJpeg(bytes.data(), bytes.size());
            ASSERT_TRUE(jpeg.ok) << jpeg.error;
            width = jpeg.width;
            height = jpeg.height;
        } else if (t.item == 2) {
            const auto j2k = qvtest::DecodeJ2k(bytes);
            ASSERT_TRUE(j2k.ok);
            width = int(j2k.width);
            height = int(j2k.height);
        } else {
            const auto png = qvtest::DecodePng(bytes);
            ASSERT_TRUE(png.ok) << png.error;
            width = int(png.width);
            height = int(png.height);
        }
        EXPECT_EQ(width, 48) << t.item;
        EXPECT_EQ(height, 32) << t.item;
    }
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(MainFrameGuiTest, CloseAsksAndCancelKeepsEverything) {
    Open(m_photo);
    ApplyTarget(1);
    m_answer = SaveAnswer::Cancel;
    Command(cmd::kFileClose);
    ASSERT_EQ(m_questions.size(), 1u);
    // The question names the full source path in quotes.
    EXPECT_EQ(m_questions[0],
              "Die optimierte Kopie von \"" + m_photo + "\" vor dem Beenden in eine neue Datei speichern?");
    EXPECT_EQ(Title(), "Velbrook Quorvane 2004 - [photo.ppm *]");
    EXPECT_TRUE(m_frame->Workspace().IsOpen());

    // Opening another image asks the same; No discards the copy.
    const std::string second = qvopt_test::WritePpm(m_folder, "zweites.ppm", 20, 10, qvopt_test::Quarters);
    // No drops the unsaved copy and lets the second image open, so the title shows only the new
    // name.
    m_answer = SaveAnswer::No;
    Open(second);
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(Title(), "Velbrook Quorvane 2004 - [zweites.ppm]");

    Command(cmd::kFileClose); // nothing unsaved: no question
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(Title(), "Velbrook Quorvane 2004");
    EXPECT_FALSE(Enabled(cmd::kFileSaveAs));
    EXPECT_FALSE(Settings().Control(1008)->IsEnabled());
    EXPECT_TRUE(Settings().Control(1023)->IsEnabled());
    // Closing puts the image pane back on its Original tab.
    EXPECT_EQ(m_frame->Workspace().ImagePaneWindow().Model().SelectedTab(), qv::ImageTab::Original);
}

TEST_F(MainFrameGuiTest, QuitAsksYesAndSavesFirst) {
    Open(m_photo);
    ApplyTarget(3);
    m_answer = SaveAnswer::Yes;
    m_savePath = m_folder + "/beim-beenden.png";
    // Answering Yes saves first through the save chooser, then lets the frame close; the yield
    // runs the deferred destruction.
    m_frame->Close();
    qvtest::Yield();
    EXPECT_FALSE(m_frame) << "the frame closed after the copy was saved";
    EXPECT_TRUE(qvtest::DecodePng(qvtest::ReadWholeFile(m_savePath)).ok);
    std::vector<uint8_t> record;
    EXPECT_TRUE(m_profile->GetBinary("Settings", "Window Position", record));
    // Closing stores a 48-byte placement record and the format last applied, which is PNG-8 for
    // item 3.
    EXPECT_EQ(record.size(), 48u);
    EXPECT_EQ(m_profile->GetString("Settings", "Format", ""), "PNG-8");
}

TEST_F(MainFrameGuiTest, ASaveThatFailsSaysSoAndLosesNothing) {
    Open(m_photo);
    ApplyTarget(1);
    // A folder nobody may write into, holding an older file of the same name.
    const std::string locked = m_folder + "/locked";
    // The folder is created writable so the old file can be put in, and only then is write
    // permission dropped to 0500.
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    const std::vector<uint8_t> old{'a', 'l', 't'};
    ASSERT_TRUE(qvtest::WriteWholeFile(locked + "/photo.JPG", old));
    ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
    // Root may write anywhere; a folder that does not exist fails for everyone.
    m_savePath = geteuid() == 0 ? m_folder + "/fehlt/photo.JPG" : locked + "/photo.JPG";
    Command(cmd::kFileSaveAs);
    ASSERT_EQ(m_failures.size(), 1u);
    EXPECT_NE(m_failures[0].find("nicht gespeichert"), std::string::npos) << m_failures[0];
    // A failed save must leave the older file with the same name byte for byte.
    EXPECT_EQ(qvtest::ReadWholeFile(locked + "/photo.JPG"), old);
    EXPECT_EQ(Title(), "Velbrook Quorvane 2004 - [photo.ppm *]");
    // The question at the end still comes: the copy is unsaved.
    m_answer = SaveAnswer::Cancel;
    m_frame->Close();
    qvtest::Yield();
    // Cancel on the quit question keeps the frame alive.
    ASSERT_TRUE(m_frame);
    EXPECT_EQ(m_questions.size(), 1u);
}

TEST_F(MainFrameGuiTest, OpeningWhatIsNoImageSaysWhyAndLeavesNoImage) {
    const std::string text = m_folder + "/brief.jpg";
    ASSERT_TRUE(qvtest::WriteWholeFile(text, {'H', 'a', 'l', 'l', 'o'}));
    std::vector<uint8_t> cut = qvtest::ReadWholeFile(m_photo);
    cut.resize(cut.size() / 3);
    const std::string truncated = m_folder + "/kurz.ppm";
    ASSERT_TRUE(qvtest::WriteWholeFile(truncated, cut));
    // Three kinds of bad input: text named .jpg, a PPM cut to a third of its bytes, and, when not
    // root, a file nobody may read.
    std::vector<std::string> bad{text, truncated};
    if (geteuid() != 0) { // root reads every file
        const std::string secret = qvopt_test::WritePpm(m_folder, "geheim.ppm", 8, 8, qvopt_test::Gradient);
        ASSERT_EQ(chmod(secret.c_str(), 0), 0);
        bad.push_back(secret);
    }
    for (const std::string& path : bad) {
        // The photo is opened first each time, so a failed open has to be seen closing it, leaving
        // no image.
        Open(m_photo);
        ASSERT_EQ(Title(), "Velbrook Quorvane 2004 - [photo.ppm]");
        m_failures.clear();
        Open(path);
        ASSERT_EQ(m_failures.size(), 1u) << path;
        EXPECT_FALSE(m_failures[0].empty()) << path;
        EXPECT_EQ(Title(), "Velbrook Quorvane 2004") << path;
        EXPECT_FALSE(Enabled(cmd::kFileClose)) << path;
        EXPECT_FALSE(Settings().Control(1008)->IsEnabled()) << path;
        // The bad file is not emptied by the failed open; the unreadable one cannot be read back,
        // so it is exempt.
        EXPECT_TRUE(qvtest::ReadWholeFile(path).size() > 0 || path.find("geheim") != std::string::npos);
    }
    // A cancelled dialog changes nothing.
    Open(m_photo);
    // With no path the chooser reports cancel, and the image already open must stay.
    m_openPath.clear();
    Command(cmd::kFileOpen);
    EXPECT_EQ(Title(), "Velbrook Quorvane 2004 - [photo.ppm]");
}

// "Über Quorvane" opens the sheet over this computer's facts; its copy reaches the clipboard. The
// modal sheet is read and closed by a hook, as a user would read it and press OK.
TEST_F(MainFrameGuiTest, TheAboutCommandShowsTheFactsAndCopiesThem) {
    // Enter runs for every modal dialog. Any other dialog gets wxID_NONE and shows normally, while
    // wxID_OK ends the sheet's ShowModal without waiting for a user.
    struct ReadAndClose : wxModalDialogHook {
        size_t rows = 0;
        wxString copied, caption;
        int Enter(wxDialog* dialog) override {
            auto* sheet = dynamic_cast<qv::CAboutSheet*>(dialog);
            if (!sheet) return wxID_NONE;
            caption = sheet->GetTitle();
            rows = sheet->SystemInfoPage()->List()->GetItemCount();
            wxWindow* copy = sheet->SystemInfoPage()->FindWindow(qv::ToWindowId(1011));
            // Pressing the sheet's copy button puts its text on the clipboard, which is then read
            // back while the sheet is still up.
            qvtest::SendButtonPress(copy);
            if (wxTheClipboard->Open()) {
                wxTextDataObject text;
                if (wxTheClipboard->GetData(text)) copied = text.GetText();
                wxTheClipboard->Close();
            }
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
    } hook;
    hook.Register();
    Command(cmd::kAbout);
    // The sheet may appear only after the command returns, so the loop yields up to 50 times until
    // the hook has seen rows.
    for (int i = 0; i < 50 && hook.rows == 0; ++i)
        qvtest::Yield();
    // Unregistered so the hook cannot catch dialogs in later tests.
    hook.Unregister();
    EXPECT_EQ(hook.caption, U("\u00DCber Quorvane"));
    EXPECT_GT(hook.rows, 5u);
    EXPECT_TRUE(hook.copied.StartsWith("SYSTEM INFORMATION\r\n")) << hook.copied;
}

TEST_F(MainFrameGuiTest, BarsWizardHelpAndHomePage) {
    Command(cmd::kViewToolBar);
    EXPECT_FALSE(m_frame->GetToolBar()->IsShown());
    EXPECT_FALSE(Checked(cmd::kViewToolBar));
    Command(cmd::kViewStatusBar);
    EXPECT_FALSE(Checked(cmd::kViewStatusBar));
    Command(cmd::kViewToolBar);
    EXPECT_TRUE(Checked(cmd::kViewToolBar));

    Command(cmd::kBatchWizard);
    ASSERT_EQ(m_started.size(), 1u);
    ASSERT_EQ(m_started[0].size(), 1u);
    // Only the program name after the last '/' is compared, since the folder part depends on where
    // the build runs.
    EXPECT_EQ(m_started[0][0].substr(m_started[0][0].rfind('/') + 1), "QvWizard");
    Command(cmd::kHelpTopics);
    Command(cmd::kHomepage);
    Command(cmd::kSoftwareUpdate);
    ASSERT_EQ(m_browsed.size(), 3u);
    // The last 16 characters are exactly "Help/default.htm"; the part before them depends on the
    // install location.
    EXPECT_EQ(m_browsed[0].substr(m_browsed[0].size() - 16), "Help/default.htm");
    // The home page and the software update command open the same address.
    EXPECT_EQ(m_browsed[1], "https://www.velbrook.example/");
    EXPECT_EQ(m_browsed[2], "https://www.velbrook.example/");
}

TEST_F(MainFrameGuiTest, PlacementRoundTrip) {
    // Nothing stored: the default size, never below the minimum.
    EXPECT_EQ(m_frame->GetSize(), DefaultSize());
    // The minimum client width leaves at least 100 pixels beside the settings pane's dialog width.
    EXPECT_GE(m_frame->GetMinClientSize().x,
              100 + m_frame->Workspace().SettingsPaneWindow().GetDialogWidth());
    // The rect is set before closing so the close writes it, and a rebuilt frame must come back
    // with exactly this rect.
    m_frame->SetSize(40, 50, 700, 640);
    qvtest::Yield();
    const wxRect before = m_frame->GetRect();
    m_frame->Close();
    qvtest::Yield();
    ASSERT_FALSE(m_frame);
    std::vector<uint8_t> record;
    ASSERT_TRUE(m_profile->GetBinary("Settings", "Window Position", record));
    const auto placement = qv::DecodePlacement(record);
    ASSERT_TRUE(placement);
    // A window that was neither minimized nor maximized is stored with the normal show command.
    EXPECT_EQ(placement->showCommand, qv::kShowNormal);

    MakeFrame();
    EXPECT_EQ(m_frame->GetRect(), before);
    m_frame->Destroy();
    qvtest::Yield();

    // A record of another length is not ours: the default again.
    ASSERT_TRUE(m_profile->WriteBinary("Settings", "Window Position", std::vector<uint8_t>(40, 1)));
    MakeFrame();
    EXPECT_EQ(m_frame->GetSize(), DefaultSize());
    m_frame->Destroy();
    qvtest::Yield();

    // A window stored off every screen comes back onto one.
    qv::WindowPlacement far = *placement;
    // Read as left, top, right, bottom, the width here is -4300 minus -5000, which is the 700
    // expected once the window has been moved back onto a screen.
    far.normal = {-5000, -5000, -4300, -4400};
    ASSERT_TRUE(m_profile->WriteBinary("Settings", "Window Position", qv::EncodePlacement(far)));
    MakeFrame();
    EXPECT_GE(m_frame->GetPosition().x, 0);
    EXPECT_GE(m_frame->GetPosition().y, 0);
    EXPECT_EQ(m_frame->GetSize().x, 700);
}

} // namespace
