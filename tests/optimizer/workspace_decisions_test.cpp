/*
 * Tests Workspace against FakeHost, which plays both host (dialogs and questions) and document
 * (clear, load, show, save) and records every call. Open first settles an unsaved optimized copy.
 * It then shows the open dialog with the image filter and the profile's default folder, and
 * clears, loads and shows the chosen file. Save as builds its dialog from the applied extension,
 * asks before replacing an existing regular file and refuses any other kind of entry. Close asks
 * only when asked to and when something would be lost. Filter strings, derived names, command
 * enabling and minimum size are also checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "optimizer/command_ids.h"
#include "optimizer/workspace.h"
#include "support/test_images.h"
#include "ui/file_filter_model.h"

// The workspace's decisions: the dialogs' filters and names, the question about an unsaved copy,
// and what Open, Save as and Close do for each answer.
namespace {

using qv::SaveAnswer;

// The document's steps and the user's answers, both recorded.
class FakeHost : public qv::WorkspaceHost, public qv::WorkspaceDocument {
public:
    bool OptimizedCopyModified() const override { return modified; }
    // Records each replace question and answers it with the replace field.
    bool AskReplace(const std::string& question) override {
        replaceQuestions.push_back(question);
        return replace;
    }
    SaveAnswer AskSaveChanges(const std::string& question) override {
        questions.push_back(question);
        return answer;
    }
    // The chosen path is openPath; an empty openPath acts as a cancelled dialog.
    bool ChooseFileToOpen(const qv::OpenRequest& request, std::string& path) override {
        openRequests.push_back(request);
        path = openPath;
        return !openPath.empty();
    }
    // Each call consumes the next entry of savePaths, and once that list is empty it repeats the
    // last path; an empty path acts as Cancel.
    bool ChooseFileToSave(const qv::SaveRequest& request, std::string& path) override {
        saveRequests.push_back(request);
        if (!savePaths.empty()) {
            savePath = savePaths.front();
            savePaths.erase(savePaths.begin());
        }
        path = savePath;
        return !savePath.empty();
    }
    // Open and Close(false) log "clear keep", Close(true) logs "clear original"; the tests tell
    // the cases apart by these entries.
    void ClearImage(bool keepTab) override { log.push_back(keepTab ? "clear keep" : "clear original"); }
    qv::LoadOutcome LoadImage(const std::string& path) override {
        log.push_back("load " + path);
        return loadOutcome;
    }
    // A freshly shown image has nothing unsaved, so modified is reset.
    void ShowLoadedImage(bool apply) override {
        log.push_back(apply ? "shown apply" : "shown");
        modified = false;
    }
    std::string AppliedExtension() const override { return extension; }
    // A fixed format number, so every "save" log entry shows the value passed through to
    // SaveOptimized: 7.
    int AppliedFormatType() const override { return 7; }
    // On failure modified stays set, so the workspace still treats the copy as unsaved.
    bool SaveOptimized(const std::string& path, int format, std::string& error) override {
        log.push_back("save " + path + " " + std::to_string(format));
        if (!saveWorks) {
            error = "kaputt";
            return false;
        }
        modified = false;
        return true;
    }
    void ShowFailure(const std::string& message) override { failures.push_back(message); }

    bool modified = false;
    SaveAnswer answer = SaveAnswer::No;
    std::string openPath = "/bilder/photo.jpg";
    std::string savePath = "/bilder/photo-klein.JPG";
    std::string extension = "JPG";
    bool saveWorks = true;
    bool replace = true;
    std::vector<std::string> savePaths; // the dialog's next answers, then savePath again
    std::vector<std::string> replaceQuestions;
    qv::LoadOutcome loadOutcome;
    std::vector<std::string> questions, failures, log;
    std::vector<qv::OpenRequest> openRequests;
    std::vector<qv::SaveRequest> saveRequests;
};

struct WorkspaceDecisions : testing::Test {
    // An image open whose optimized copy is unsaved.
    void OpenUnsaved() {
        ASSERT_TRUE(workspace.Open(profile));
        host.modified = true;
        host.log.clear();
        host.openPath = "/bilder/zweites.png";
    }
    FakeHost host;
    // host is declared first, so it is built before the workspace that is given it.
    qv::Workspace workspace{host, host};
    qv::MemoryProfileStore profile;
};

TEST(WorkspaceFilters, OpenFilterOffersThirteenEntries) {
    const std::string& filter = qv::ImageFileFilter();
    // The filter text is 575 characters and splits into 13 entries; the first entry carries 16
    // patterns.
    EXPECT_EQ(filter.size(), 575u);
    const auto entries = qv::FilterPatterns(filter);
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_EQ(entries.front().size(), 16u);
    EXPECT_TRUE(qv::MatchesAnyPattern("PHOTO.JPG", entries.front()));
    EXPECT_EQ(entries[4], (std::vector<std::string>{"*.jp2", "*.jpc", "*.j2k"}));
    // The GTK form ends with the catch-all entry, whose pattern is a bare *.
    EXPECT_EQ(qv::ToGtkWildcard(filter).substr(qv::ToGtkWildcard(filter).size() - 20),
              "Alle Dateien (*.*)|*");
}

TEST(WorkspaceFilters, SaveFilterAndNameFollowTheExtension) {
    EXPECT_EQ(qv::SaveFileFilter("J2K"), "JPEG2000-Bilder (*.j2k)|*.j2k||");
    EXPECT_EQ(qv::SaveFileFilter("JPG"), "JPEG-Bilder (*.jpg)|*.jpg||");
    EXPECT_EQ(qv::SaveFileFilter("GIF"), "GIF-Bilder (*.gif)|*.gif||");
    EXPECT_EQ(qv::SaveFileFilter("PNG"), "PNG-Bilder (*.png)|*.png||");
    EXPECT_EQ(qv::SaveFileFilter("BMP"), "");
    // The folder is dropped and only the last extension is replaced, so "archiv.tar.gz" with J2K
    // gives "archiv.tar.J2K".
    EXPECT_EQ(qv::SaveFileName("/a b/photo.jpg", "PNG"), "photo.PNG");
    EXPECT_EQ(qv::SaveFileName("/x/archiv.tar.gz", "J2K"), "archiv.tar.J2K");
    EXPECT_EQ(qv::SaveQuestion("/a b/photo.jpg"),
              "Die optimierte Kopie von \"/a b/photo.jpg\" vor dem Beenden in eine neue Datei speichern?");
}

TEST(WorkspaceFilters, EnablingAndMinimumSize) {
    for (bool open : {false, true}) {
        EXPECT_EQ(qv::IsFrameCommandEnabled(qv::cmd::kFileClose, open), open);
        EXPECT_EQ(qv::IsFrameCommandEnabled(qv::cmd::kFileSaveAs, open), open);
        for (int id : {qv::cmd::kFileOpen, qv::cmd::kAppExit, qv::cmd::kBatchWizard, qv::cmd::kHelpTopics,
                       qv::cmd::kAbout, qv::cmd::kOptions, qv::cmd::kHomepage})
            EXPECT_TRUE(qv::IsFrameCommandEnabled(id, open)) << id;
    }
    // Width adds the two sizes, 100 + 212 = 312; with a negative second height the result is the
    // first height, 100.
    const qv::Size2 tall = qv::MinimumWorkspaceSize({100, 100}, {212, 480});
    EXPECT_EQ(tall.width, 312);
    EXPECT_EQ(tall.height, 586);
    EXPECT_EQ(qv::MinimumWorkspaceSize({100, 100}, {50, -20}).height, 100);
}

TEST_F(WorkspaceDecisions, OpenReadsTheOptionsAndKeepsThePath) {
    // The profile's folder reaches the dialog, and ApplyOnLoad 0 makes the log say "shown" rather
    // than "shown apply".
    profile.WriteString("Options", "DefaultImageFolder", "/bilder/");
    profile.WriteInt("Options", "ApplyOnLoad", 0);
    ASSERT_TRUE(workspace.Open(profile));
    EXPECT_EQ(workspace.CurrentPath(), "/bilder/photo.jpg");
    ASSERT_EQ(host.openRequests.size(), 1u);
    EXPECT_EQ(host.openRequests[0].initialFolder, "/bilder/");
    EXPECT_EQ(host.openRequests[0].filter, qv::ImageFileFilter());
    EXPECT_EQ(host.log, (std::vector<std::string>{"clear keep", "load /bilder/photo.jpg", "shown"}));
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(WorkspaceDecisions, OpenAnswersTheQuestionFirst) {
    struct Case {
        SaveAnswer answer;
        bool saveWorks;
        bool opened;
        const char* path;
        size_t saves;
    };
    // Cancel keeps the old image and saves nothing. No opens without saving. Yes saves once
    // through the save dialog and then opens. A failed save is reported once and keeps the old
    // image.
    const Case cases[] = {
        {SaveAnswer::Cancel, true, false, "/bilder/photo.jpg", 0},
        {SaveAnswer::No, true, true, "/bilder/zweites.png", 0},
        {SaveAnswer::Yes, true, true, "/bilder/zweites.png", 1},
        {SaveAnswer::Yes, false, false, "/bilder/photo.jpg", 1},
    };
    for (const Case& c : cases) {
        // Fresh host and workspace per case, so recorded questions, requests and failures count
        // only this case.
        FakeHost h;
        qv::Workspace ws(h, h);
        ASSERT_TRUE(ws.Open(profile));
        h.modified = true;
        h.openPath = "/bilder/zweites.png";
        h.answer = c.answer;
        h.saveWorks = c.saveWorks;
        EXPECT_EQ(ws.Open(profile), c.opened) << int(c.answer);
        EXPECT_EQ(ws.CurrentPath(), c.path) << int(c.answer);
        ASSERT_EQ(h.questions.size(), 1u);
        EXPECT_EQ(h.questions[0], qv::SaveQuestion("/bilder/photo.jpg"));
        EXPECT_EQ(h.saveRequests.size(), c.saves);
        EXPECT_EQ(h.failures.size(), c.saveWorks ? 0u : 1u);
    }
}

TEST_F(WorkspaceDecisions, OpenThatCannotLoadLeavesNoImageAndSaysWhy) {
    ASSERT_TRUE(workspace.Open(profile));
    // A failed load leaves no image open rather than the previous one, and its message goes to
    // ShowFailure.
    host.loadOutcome = {qv::LoadFailure::NotAnImage, "Die Datei ist kein Bild."};
    EXPECT_FALSE(workspace.Open(profile));
    EXPECT_FALSE(workspace.IsOpen());
    EXPECT_EQ(host.failures, (std::vector<std::string>{"Die Datei ist kein Bild."}));
    // A cancelled dialog changes nothing.
    host.loadOutcome = {};
    ASSERT_TRUE(workspace.Open(profile));
    host.openPath.clear();
    EXPECT_FALSE(workspace.Open(profile));
    EXPECT_EQ(workspace.CurrentPath(), "/bilder/photo.jpg");
}

TEST_F(WorkspaceDecisions, SaveAsOffersTheAppliedTarget) {
    ASSERT_TRUE(workspace.Open(profile));
    // Without an applied extension there is no target, so SaveAs fails before any dialog is shown.
    host.extension = "";
    EXPECT_FALSE(workspace.SaveAs());
    EXPECT_TRUE(host.saveRequests.empty());

    host.extension = "PNG";
    EXPECT_TRUE(workspace.SaveAs());
    ASSERT_EQ(host.saveRequests.size(), 1u);
    EXPECT_EQ(host.saveRequests[0].fileName, "photo.PNG");
    EXPECT_EQ(host.saveRequests[0].filter, "PNG-Bilder (*.png)|*.png||");
    EXPECT_EQ(host.saveRequests[0].extension, "PNG");
    // The path the dialog returns, not the offered name, is what gets saved, with the document's
    // format number 7.
    EXPECT_EQ(host.log.back(), "save /bilder/photo-klein.JPG 7");

    host.saveWorks = false;
    EXPECT_FALSE(workspace.SaveAs());
    EXPECT_EQ(host.failures, (std::vector<std::string>{"kaputt"}));
    // A cancelled dialog is no failure, so nothing more is reported.
    host.savePath.clear();
    EXPECT_FALSE(workspace.SaveAs());
    EXPECT_EQ(host.failures.size(), 1u);
}

// The dialog checked the name as typed; what is asked about is the final name, the one written.
TEST_F(WorkspaceDecisions, SaveAsAsksBeforeReplacingTheFinalName) {
    // Target kinds are checked against real entries: a regular file, a FIFO, a folder, a dangling
    // symlink and the empty path.
    const std::string folder = qvtest::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string existing = folder + "/pic.PNG", fresh = folder + "/neu.PNG";
    ASSERT_TRUE(qvtest::WriteWholeFile(existing, {1, 2, 3}));
    ASSERT_EQ(0, mkfifo((folder + "/pipe.PNG").c_str(), 0600));
    ASSERT_EQ(0, mkdir((folder + "/ordner.PNG").c_str(), 0700));
    ASSERT_EQ(0, symlink((folder + "/nirgends").c_str(), (folder + "/link.PNG").c_str()));
    EXPECT_EQ(qv::SaveTargetAt(existing), qv::SaveTarget::RegularFile);
    EXPECT_EQ(qv::SaveTargetAt(fresh), qv::SaveTarget::New);
    EXPECT_EQ(qv::SaveTargetAt(folder + "/pic.png"), qv::SaveTarget::New) << "names keep their case";
    for (const char* other : {"/pipe.PNG", "/ordner.PNG", "/link.PNG", ""})
        EXPECT_EQ(qv::SaveTargetAt(folder + other), qv::SaveTarget::NotAFile) << other;
    ASSERT_TRUE(workspace.Open(profile));

    // Yes replaces.
    host.savePath = existing;
    EXPECT_TRUE(workspace.SaveAs());
    EXPECT_EQ(host.replaceQuestions, (std::vector<std::string>{qv::ReplaceQuestion(existing)}));
    EXPECT_NE(host.replaceQuestions[0].find(existing), std::string::npos);
    EXPECT_EQ(host.log.back(), "save " + existing + " 7");

    // No goes back to the dialog, which offers that name in its folder; a new name is not asked about.
    host.log.clear();
    host.replaceQuestions.clear();
    host.saveRequests.clear();
    host.replace = false;
    // The dialog first returns the existing file; after No it returns the fresh name. The second
    // request reopens with the existing file's folder and name.
    host.savePaths = {existing, fresh};
    EXPECT_TRUE(workspace.SaveAs());
    EXPECT_EQ(host.replaceQuestions.size(), 1u);
    ASSERT_EQ(host.saveRequests.size(), 2u);
    EXPECT_EQ(host.saveRequests[1].folder, folder + "/");
    EXPECT_EQ(host.saveRequests[1].fileName, "pic.PNG");
    EXPECT_EQ(host.log, (std::vector<std::string>{"save " + fresh + " 7"}));

    // What is no regular file is never a target: said, and back to the dialog (cancelled here).
    for (const char* other : {"/pipe.PNG", "/ordner.PNG", "/link.PNG"}) {
        host.log.clear();
        host.failures.clear();
        host.replaceQuestions.clear();
        // Each non-file entry is reported with NotAFileMessage and the dialog comes back; the
        // following "" cancels it, so nothing is asked or saved.
        host.savePaths = {folder + other, ""};
        EXPECT_FALSE(workspace.SaveAs()) << other;
        EXPECT_EQ(host.failures, (std::vector<std::string>{qv::NotAFileMessage(folder + other)})) << other;
        EXPECT_TRUE(host.replaceQuestions.empty()) << other;
        EXPECT_TRUE(host.log.empty()) << other;
    }
    qvtest::RemoveTree(folder);
}

TEST_F(WorkspaceDecisions, CloseAsksOnlyWhenSomethingWouldBeLost) {
    ASSERT_TRUE(workspace.Open(profile));
    host.log.clear();
    // With no unsaved copy, AskSaveChanges answers No without asking.
    EXPECT_EQ(workspace.AskSaveChanges(), SaveAnswer::No);
    EXPECT_TRUE(workspace.Close(true));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(host.log, (std::vector<std::string>{"clear original"}));
    EXPECT_FALSE(workspace.IsOpen());

    OpenUnsaved();
    host.answer = SaveAnswer::Cancel;
    // Cancel and a failed Yes both keep the image open; only a successful save lets Close(true) go
    // on.
    EXPECT_FALSE(workspace.Close(true));
    EXPECT_TRUE(workspace.IsOpen());
    EXPECT_TRUE(host.log.empty());
    host.answer = SaveAnswer::Yes;
    host.saveWorks = false;
    EXPECT_FALSE(workspace.Close(true));
    EXPECT_TRUE(workspace.IsOpen());
    host.saveWorks = true;
    EXPECT_TRUE(workspace.Close(true));
    EXPECT_FALSE(workspace.IsOpen());
    // Without asking, nothing is asked even while the copy is unsaved.
    OpenUnsaved();
    host.questions.clear();
    // Close(false) skips the question and clears with the keep form.
    EXPECT_TRUE(workspace.Close(false));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(host.log.back(), "clear keep");
}

} // namespace
