/*
 * Runs a whole editing session on OptimizerDocument and Workspace without a window. AnsweringHost
 * answers for the user: No to saving changes, yes to replacing, and fixed paths for open and save.
 * RecordingSink keeps what the document shows. Each test gets a temporary folder holding a 64 x 48
 * gradient PPM. Settings come from in-memory profiles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer/document.h"
#include "optimizer/workspace.h"
#include "optimizer_fixtures.h"
#include "support/png_decode.h"
#include "support/test_images.h"

// The optimizer's document without a window: a picture opened, applied, resized, its palette
// edited and saved through the models alone, with only the user's answers from outside.
namespace {

using qvopt_test::RecordingSink;

// Records every question and failure text so the test can check that none were raised.
class AnsweringHost : public qv::WorkspaceHost {
public:
    qv::SaveAnswer AskSaveChanges(const std::string& question) override {
        questions.push_back(question);
        return qv::SaveAnswer::No;
    }
    bool AskReplace(const std::string& question) override {
        questions.push_back(question);
        return true;
    }
    bool ChooseFileToOpen(const qv::OpenRequest&, std::string& path) override {
        path = openPath;
        return true;
    }
    // Records each save request so the proposed file name can be checked.
    bool ChooseFileToSave(const qv::SaveRequest& request, std::string& path) override {
        saveRequests.push_back(request);
        path = savePath;
        return true;
    }
    void ShowFailure(const std::string& message) override { failures.push_back(message); }

    std::string openPath, savePath;
    std::vector<std::string> questions, failures;
    std::vector<qv::SaveRequest> saveRequests;
};

class DocumentTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_host.openPath = qvopt_test::WritePpm(m_folder, "photo.ppm", 64, 48, qvopt_test::Gradient);
        m_host.savePath = m_folder + "/klein.PNG";
        // The sink and the change listener are attached before anything opens, so the first load
        // is already counted.
        m_document.SetViewSink(&m_view);
        m_document.SetChangeListener([this] { ++m_changes; });
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }

    std::string m_folder;
    RecordingSink m_view;
    AnsweringHost m_host;
    qv::OptimizerDocument m_document;
    // Declared after m_document and m_host because it is built from them, and members are
    // initialized in declaration order.
    qv::Workspace m_workspace{m_document, m_host};
    qv::MemoryProfileStore m_profile;
    int m_changes = 0;
};

TEST_F(DocumentTest, OpensAppliesResizesEditsThePaletteAndSaves) {
    // Controls are disabled before opening, and Open enables them again.
    m_document.EnableControls(false);
    EXPECT_FALSE(m_document.ControlsEnabled());
    EXPECT_FALSE(m_document.Settings().ApplyEnabled());

    // ApplyOnLoad is 0, so opening does not optimize. The first Apply below is what makes
    // modifiedMarks reach 1.
    m_profile.WriteInt("Options", "ApplyOnLoad", 0);
    ASSERT_TRUE(m_workspace.Open(m_profile));
    EXPECT_TRUE(m_document.ControlsEnabled());
    EXPECT_EQ(m_document.Size().LoadedWidthText(), "64 Pixel");
    // 40 plus 64 pixels x 3 bytes x 48 rows gives 9256.
    EXPECT_EQ(m_document.Settings().DataSize(), 40u + 64u * 3u * 48u);
    EXPECT_TRUE(m_document.Settings().ApplyEnabled()) << "an opened picture can be applied at once";
    EXPECT_GT(m_changes, 0);

    qv::SettingsPane& settings = m_document.Settings();
    settings.SelectFormat(3); // "PNG-8"
    settings.TypeColors("16");
    settings.Apply(true);
    // After applying 16 colours, the palette holds 16 entries and can be saved.
    EXPECT_EQ(m_document.Colors().Count(), 16);
    EXPECT_TRUE(m_document.Colors().SaveEnabled());
    EXPECT_EQ(m_view.modifiedMarks, 1);

    // A resize: the working image at half the size, optimized again through the settings.
    m_document.Size().TypePercent("50");
    std::string message;
    // 50 percent of 64 is 32. Both the working and the optimized image are rebuilt, so the
    // settings' data size follows the working image and the mark count reaches 2.
    ASSERT_TRUE(m_document.ApplySize(message)) << message;
    EXPECT_EQ(m_document.Image().WorkingImage().Width(), 32);
    EXPECT_EQ(m_document.Image().OptimizedImage().Width(), 32);
    EXPECT_EQ(settings.DataSize(), m_document.Image().WorkingDataSize());
    EXPECT_FALSE(m_document.Size().ApplyEnabled());
    EXPECT_EQ(m_view.modifiedMarks, 2);
    // The sink's last encoded bytes are the re-optimized PNG, decoded here to confirm its width.
    const qvtest::PngDecoded resized = qvtest::DecodePng(m_view.encoded);
    ASSERT_TRUE(resized.ok) << resized.error;
    EXPECT_EQ(resized.width, 32u);
    // A refused size changes nothing and says why.
    m_document.Size().TypePercent("0");
    EXPECT_FALSE(m_document.ApplySize(message));
    EXPECT_FALSE(message.empty());
    // The refused size leaves the width at the earlier 32.
    EXPECT_EQ(m_document.Image().WorkingImage().Width(), 32);

    // The palette edit reaches the optimized image, which is saved as it shows.
    ASSERT_TRUE(m_document.Colors().SetColor(0, 1, 2, 3));
    ASSERT_TRUE(m_workspace.SaveAs());
    ASSERT_EQ(m_host.saveRequests.size(), 1u);
    // The proposed name is built from the opened file's stem and PNG, not from the save path the
    // host hands back.
    EXPECT_EQ(m_host.saveRequests[0].fileName, "photo.PNG");
    EXPECT_TRUE(m_host.failures.empty());
    // Saving clears the modified flag of the optimized copy.
    EXPECT_FALSE(m_document.OptimizedCopyModified());
    const qvtest::PngDecoded saved = qvtest::DecodePng(qvtest::ReadWholeFile(m_host.savePath));
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.width, 32u);
    bool edited = false;
    for (uint32_t y = 0; y < saved.height && !edited; ++y)
        for (uint32_t x = 0; x < saved.width && !edited; ++x) {
            const uint8_t* p = saved.Rgba(x, y);
            edited = p[0] == 1 && p[1] == 2 && p[2] == 3;
        }
    EXPECT_TRUE(edited);

    // No question was raised during the session. After closing, the palette, the loaded size and
    // the extension are all reset.
    ASSERT_TRUE(m_workspace.Close(true));
    EXPECT_TRUE(m_host.questions.empty());
    EXPECT_EQ(m_document.Colors().Count(), 0);
    EXPECT_EQ(m_document.Size().LoadedWidth(), 0u);
    EXPECT_EQ(settings.GetExtension(), "");
}

// Whatever format was stored, the start leaves nothing to apply and the groups disabled.
TEST_F(DocumentTest, TheStartLeavesNothingToApplyForEveryStoredFormat) {
    for (const char* format : {"GIF", "JPEG", "JPEG2000", "PNG-8", "PNG-24"}) {
        // Each format gets a fresh profile and document, so no state carries over between formats.
        qv::MemoryProfileStore profile;
        profile.WriteString("Settings", "Format", format);
        qv::OptimizerDocument document;
        document.LoadSettings(profile);
        document.EnableControls(false);
        EXPECT_FALSE(document.Settings().ApplyEnabled()) << format;
        EXPECT_FALSE(document.Settings().QualityGroup().enabled) << format;
        EXPECT_FALSE(document.Settings().PaletteGroup().enabled) << format;
        EXPECT_FALSE(document.Colors().LoadEnabled()) << format;
        EXPECT_FALSE(document.Size().ApplyEnabled()) << format;
    }
}

} // namespace
