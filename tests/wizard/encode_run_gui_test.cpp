#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "console/convert_file.h"
#include "encode_fixtures.h"
#include "support/gui/event_loop.h"
#include "support/gui/pick_choice.h"
#include "support/gui/press_button.h"
#include "wizard/encode_worker_ui.h"
#include "wizard/image_list_ui.h"
#include "wizard/output_folder_ui.h"
#include "wizard/results_view_ui.h"
#include "wizard/target_options_ui.h"
#include "wizard/wizard_frame_ui.h"

// Whole runs of the wizard on the display, from the target format page through the encoding page
// to the results: each target read back by its own library, a photograph written byte for byte as
// the console writes it, the overwrite question on a second run, and Cancel during a run.
namespace {

using qv::CBatchWizardDlg;
using wizardtest::SourceFolder;

// Answers the message boxes the wizard shows, as the test tells it, and writes down their texts.
class BoxAnswers : public wxModalDialogHook {
public:
    BoxAnswers() { Register(); }
    ~BoxAnswers() override { Unregister(); }
    std::function<int(const wxString& text)> answer = [](const wxString&) { return wxID_YES; };
    std::vector<wxString> texts;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) return wxID_NONE;
        texts.push_back(box->GetMessage());
        return answer(box->GetMessage());
    }
    void Exit(wxDialog*) override {}
};

// What a press of the button sends; then the window thread's turns, so that what the press
// started after itself runs too.
void Press(wxButton* button) {
    ASSERT_TRUE(button->IsEnabled()) << button->GetLabel();
    qvtest::SendButtonPress(button);
    wxTheApp->ProcessPendingEvents();
    qvtest::Yield();
}

class EncodeRunGuiTest : public testing::Test {
protected:
    void SetUp() override {
        m_dlg = new CBatchWizardDlg(nullptr);
        m_dlg->Show();
        qvtest::Yield();
    }
    void TearDown() override {
        m_dlg->Destroy();
        qvtest::Yield();
    }
    qv::CEncodePage* Encode() const { return m_dlg->EncodePage(); }
    qv::CResultsPage* Results() const { return m_dlg->ResultsPage(); }

    // Walks from the current page to the encoding page with this format chosen, starting a run over
    // `job` (its target comes from the target format page).
    void RunTo(int format, qv::BatchJob job) {
        Encode()->SetJobProvider([this, job] {
            qv::BatchJob withTarget = job;
            withTarget.target = m_dlg->GatherJob().target;
            return withTarget;
        });
        wxChoice* list = m_dlg->TargetFormatPage()->FormatList();
        // A run after another starts from the target format page: Back from the results page
        // stops at the output folder, past the format.
        int targetIndex = 0;
        while (m_dlg->Page(targetIndex) != m_dlg->TargetFormatPage())
            ++targetIndex;
        for (int step = 0; step < 10 && m_dlg->GetPageIndex() > targetIndex; ++step)
            m_dlg->OnBack();
        // The image list needs a file before it lets the wizard on; the run itself takes `job`.
        qv::CAddImagesPage* images = m_dlg->ImageListPage();
        if (images->GetFileCount() == 0) images->AddFiles(job.sources);
        for (int step = 0; step < 10 && m_dlg->CurrentPage() != Encode(); ++step) {
            if (m_dlg->CurrentPage() == m_dlg->TargetFormatPage()) {
                qvtest::PickChoice(list, format);
            }
            m_dlg->OnNext();
        }
        ASSERT_EQ(m_dlg->CurrentPage(), Encode()) << "the wizard stopped on page " << m_dlg->GetPageIndex();
    }
    // The window thread's turns until the run has ended and its page let the wizard go on.
    bool WaitForResults() {
        return qvtest::SettleUntil([this] { return m_dlg->CurrentPage() == Results(); });
    }
    // Back from the results passes over the encoding page; RunTo walks on from there.
    void BackToTarget() { m_dlg->OnBack(); }
    wxString Cell(unsigned row, unsigned column) const {
        if (column > 0) return Results()->List()->GetTextValue(row, column);
        wxVariant value;
        Results()->List()->GetValue(value, row, 0);
        wxDataViewIconText text;
        text << value;
        return text.GetText();
    }

    CBatchWizardDlg* m_dlg = nullptr;
};

TEST_F(EncodeRunGuiTest, EachTargetRunsThroughToTheResults) {
    const struct {
        qv::TargetFormat target;
        const char* extension;
    } cases[] = {{qv::TARGET_JPEG, "jpg"},
                 {qv::TARGET_JPEG2000, "j2k"},
                 {qv::TARGET_PNG8, "png"},
                 {qv::TARGET_PNG24, "png"},
                 {qv::TARGET_GIF, "gif"}};
    for (const auto& c : cases) {
        SourceFolder folder;
        qv::BatchJob job;
        job.sources = {folder.Image("a.bmp", 30, 20), folder.File("broken.tif", "II*\0 not a tiff"),
                       folder.Image("c.tif", 9, 7, FORMAT_TIFF)};
        RunTo(c.target, job);
        EXPECT_FALSE(m_dlg->BackButton()->IsEnabled());
        EXPECT_FALSE(m_dlg->NextButton()->IsEnabled());
        ASSERT_TRUE(WaitForResults()) << c.extension;
        const std::string ext = c.extension;
        EXPECT_EQ(wizardtest::DecodeOutput(folder.Path() + "a." + ext, c.target),
                  (wizardtest::Decoded{30, 20}));
        EXPECT_EQ(wizardtest::DecodeOutput(folder.Path() + "c." + ext, c.target),
                  (wizardtest::Decoded{9, 7}));
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + "broken." + ext));

        EXPECT_EQ(Encode()->Progress()->GetRange(), 3);
        EXPECT_EQ(Encode()->Progress()->GetValue(), 3);
        EXPECT_EQ(Encode()->StatusLine()->GetLabelText(), "Kodiere Bild 3 of 3 ...");
        const wxString log = Encode()->Log()->GetValue();
        EXPECT_EQ(log, wxString::FromUTF8("Kodiere von 'a.bmp' nach 'a." + ext + "' ...\n" +
                                          "Kodiere von 'broken.tif' nach 'broken." + ext + "' ...\n" +
                                          "Kodiere von 'c.tif' nach 'c." + ext + "' ...\n"));

        EXPECT_EQ(Results()->Text(qv::CResultsPage::kSummaryId), "3 Bilder bearbeitet 1 Fehler.");
        ASSERT_EQ(Results()->List()->GetItemCount(), 3);
        EXPECT_EQ(Cell(0, 0), "a.bmp");
        EXPECT_EQ(Cell(0, 2), "a." + ext);
        EXPECT_TRUE(Results()->RowEncoded(0));
        EXPECT_FALSE(Results()->RowEncoded(1));
        EXPECT_EQ(Cell(1, 4), "Fehler");
        EXPECT_EQ(Cell(1, 2), "");
        EXPECT_EQ(m_dlg->CancelButton()->GetLabel(), "Beenden");
        EXPECT_FALSE(Results()->Text(qv::CResultsPage::kOutputTotalId).empty());
        BackToTarget();
    }
}

// Without a test's own job, the run takes what the pages hold: the listed files in their order,
// the format, and the folder choice.
TEST_F(EncodeRunGuiTest, TheRunTakesTheFilesTheFormatAndTheFolderFromThePages) {
    SourceFolder folder;
    const std::vector<std::string> files = {folder.Image("b.bmp"), folder.Image("a.bmp")};
    m_dlg->ImageListPage()->AddFiles(files);
    const qv::BatchJob job = m_dlg->GatherJob();
    EXPECT_EQ(job.sources, m_dlg->ImageListPage()->Paths());
    EXPECT_EQ(job.sources.size(), 2u);
    EXPECT_EQ(job.useOutputFolder, m_dlg->OutputFolderPage()->UseChosenFolder());
    EXPECT_EQ(job.overwrite, m_dlg->OutputFolderPage()->Overwrite());
    EXPECT_EQ(job.target.target, m_dlg->TargetFormatPage()->Job().target);
}

TEST_F(EncodeRunGuiTest, APhotographIsWrittenAsTheConsoleWritesIt) {
    const struct {
        qv::TargetFormat target;
        int format;
        const char* word;
    } cases[] = {{qv::TARGET_JPEG, FORMAT_JPEG, "jpg"},
                 {qv::TARGET_JPEG2000, FORMAT_J2K, "j2k"},
                 {qv::TARGET_PNG8, FORMAT_PNG, "png"},
                 {qv::TARGET_GIF, FORMAT_GIF, "gif"}};
    const std::string photo = std::string(QV_SOURCE_DIR) + "/samples/images/landscape.jpg";
    for (const auto& c : cases) {
        SourceFolder wizardOut, consoleIn;
        // The photograph as a bitmap, so that no output is its own source.
        const std::string copy = consoleIn.Path() + "landscape.bmp";
        CxImage picture(FORMAT_UNKNOWN);
        ASSERT_TRUE(picture.LoadFile(photo.c_str(), FORMAT_UNKNOWN));
        ASSERT_TRUE(SaveToFile(picture, copy.c_str(), FORMAT_BMP));
        qv::BatchJob job;
        job.sources = {copy};
        job.useOutputFolder = true;
        job.outputFolder = wizardOut.Path();
        RunTo(c.target, job);
        ASSERT_TRUE(WaitForResults());
        FILE* quiet = std::fopen("/dev/null", "w");
        // The console at the wizard's start values: quality 60, 256 colours with diffusion.
        ASSERT_EQ(qv::ConvertFile(copy.c_str(), c.word, c.format, qv::DEFAULT_QUALITY, 1, 8, quiet, quiet),
                  1);
        std::fclose(quiet);
        const std::string name = std::string("landscape.") + (c.target == qv::TARGET_PNG8 ? "png" : c.word);
        EXPECT_EQ(qvtest::ReadWholeFile(wizardOut.Path() + name),
                  qvtest::ReadWholeFile(consoleIn.Path() + name))
            << c.word;
        BackToTarget();
    }
}

TEST_F(EncodeRunGuiTest, ASecondRunIntoTheSameFolderAsksBeforeReplacing) {
    SourceFolder folder;
    qv::BatchJob job;
    job.sources = {folder.Image("a.bmp"), folder.Image("b.bmp")};
    RunTo(qv::TARGET_PNG24, job);
    ASSERT_TRUE(WaitForResults());
    const std::vector<uint8_t> first = qvtest::ReadWholeFile(folder.Path() + "a.png");
    BackToTarget();

    BoxAnswers boxes;
    boxes.answer = [](const wxString& text) { return text.StartsWith("'a.png'") ? wxID_NO : wxID_YES; };
    RunTo(qv::TARGET_PNG24, job);
    ASSERT_TRUE(WaitForResults());
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], wxString::FromUTF8("'a.png' besteht bereits. Möchten Sie es überschreiben?"));
    EXPECT_EQ(Encode()->Log()->GetValue(),
              wxString::FromUTF8("Überspringe '" + job.sources[0] + "'. Überschreiben von '" + folder.Path() +
                                 "a.png' nicht erlaubt.\nKodiere von 'b.bmp' nach 'b.png' ...\n"));
    EXPECT_EQ(Results()->Text(qv::CResultsPage::kSummaryId), "2 Bilder bearbeitet 1 Fehler.");
    EXPECT_EQ(Cell(0, 4), wxString::FromUTF8("Übersprungen ('Nein' zum Überschreiben)"));
    EXPECT_EQ(qvtest::ReadWholeFile(folder.Path() + "a.png"), first);
}

// The whole road twice through the frame's own buttons and the pages' controls: Back from the
// results, a changed format and list, and Next from the ready page runs again with what the pages
// then hold.
TEST_F(EncodeRunGuiTest, ASecondRunFromTheButtonsTakesTheListAndTheSettingsAsTheyAreThen) {
    SourceFolder folder;
    std::vector<std::string> chosen = {folder.Image("a.bmp", 20, 10)};
    qv::CAddImagesPage* images = m_dlg->ImageListPage();
    images->SetFileChooser([&] { return chosen; });
    const auto choose = [this](int format) {
        wxChoice* list = m_dlg->TargetFormatPage()->FormatList();
        qvtest::PickChoice(list, format);
    };
    Press(m_dlg->NextButton());
    ASSERT_EQ(m_dlg->CurrentPage(), images);
    Press(images->AddButton());
    ASSERT_EQ(images->GetFileCount(), 1);
    Press(m_dlg->NextButton());
    choose(qv::TARGET_PNG24);
    Press(m_dlg->NextButton()); // output folder
    Press(m_dlg->NextButton()); // ready
    Press(m_dlg->NextButton()); // the run
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(wizardtest::DecodeOutput(folder.Path() + "a.png", qv::TARGET_PNG24),
              (wizardtest::Decoded{20, 10}));

    Press(m_dlg->BackButton());
    ASSERT_EQ(m_dlg->CurrentPage(), m_dlg->OutputFolderPage());
    EXPECT_TRUE(m_dlg->NextButton()->IsEnabled());
    EXPECT_EQ(m_dlg->CancelButton()->GetLabel(), "Abbrechen");
    Press(m_dlg->BackButton());
    choose(qv::TARGET_GIF);
    Press(m_dlg->BackButton());
    chosen = {folder.Image("b.bmp", 8, 6)};
    Press(images->AddButton());
    ASSERT_EQ(images->GetFileCount(), 2);
    for (int page = 0; page < 3; ++page)
        Press(m_dlg->NextButton());
    ASSERT_EQ(m_dlg->CurrentPage(), m_dlg->PageOf(qv::WizardPageKind::Ready));
    Press(m_dlg->NextButton());
    EXPECT_EQ(m_dlg->CurrentPage(), Encode());
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(wizardtest::DecodeOutput(folder.Path() + "a.gif", qv::TARGET_GIF),
              (wizardtest::Decoded{20, 10}));
    EXPECT_EQ(wizardtest::DecodeOutput(folder.Path() + "b.gif", qv::TARGET_GIF), (wizardtest::Decoded{8, 6}));
    EXPECT_EQ(Results()->Text(qv::CResultsPage::kSummaryId), "2 Bilder bearbeitet 0 Fehler.");
    EXPECT_EQ(
        Encode()->Log()->GetValue(),
        wxString::FromUTF8("Kodiere von 'a.bmp' nach 'a.gif' ...\nKodiere von 'b.bmp' nach 'b.gif' ...\n"));
}

TEST_F(EncodeRunGuiTest, CancelAsksAndAYesStopsTheRunBeforeTheNextFile) {
    SourceFolder folder;
    qv::BatchJob job;
    job.sources = {folder.Image("a.bmp"), folder.Image("b.bmp"), folder.Image("c.bmp")};
    folder.File("b.png", "old");
    BoxAnswers boxes;
    int cancelQuestions = 0;
    // While an overwrite question is open the user presses Cancel: in the first run the answer is
    // No and the run goes on; in the second, Yes.
    bool confirm = false;
    boxes.answer = [&](const wxString& text) {
        if (text.StartsWith("Sind Sie sicher")) {
            ++cancelQuestions;
            return confirm ? wxID_YES : wxID_NO;
        }
        m_dlg->OnCancel();
        return wxID_YES;
    };
    RunTo(qv::TARGET_PNG24, job);
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(cancelQuestions, 1);
    EXPECT_TRUE(m_dlg->IsShown());
    EXPECT_EQ(Results()->List()->GetItemCount(), 3);

    BackToTarget();
    std::filesystem::remove(folder.Path() + "c.png");
    confirm = true;
    RunTo(qv::TARGET_PNG24, job);
    qvtest::SettleUntil([this] { return !Encode()->Running(); });
    ASSERT_FALSE(Encode()->Running());
    qvtest::Yield();
    EXPECT_EQ(cancelQuestions, 2);
    EXPECT_FALSE(m_dlg->IsShown());
    EXPECT_NE(m_dlg->CurrentPage(), Results());
    // The file under way when the cancel came was finished; no later one was read or written.
    ASSERT_EQ(Encode()->Results().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "c.png"));
    EXPECT_EQ(Encode()->Log()->GetValue(), wxString::FromUTF8("Kodiere von 'a.bmp' nach 'a.png' ...\n"));
}

} // namespace
