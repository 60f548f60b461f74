#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "settings_tabs_fixture.h"
#include "support/gui/pick_choice.h"

// The image-size tab beside the image pane: typed sizes linked by the proportions, "Anwenden"
// resampling the loaded image and optimizing it again, and sizes the pane refuses said in a
// message with the picture left as it was.
namespace {

using qvopt_test::SettingsTabsGuiTest;

class ImageSizeTabGuiTest : public SettingsTabsGuiTest {
protected:
    wxTextCtrl* Field(int id) { return dynamic_cast<wxTextCtrl*>(sizeTab().Control(id)); }
    wxString Text(int id) { return Field(id)->GetValue(); }
    // The user types a whole new text: the field reports its change.
    void Type(int id, const char* text) { Field(id)->SetValue(text); }
    wxButton* ApplyButton() {
        return dynamic_cast<wxButton*>(sizeTab().Control(qv::CImageSizeTab::kApplyId));
    }
    void ClickLock(bool checked) {
        auto* box = dynamic_cast<wxCheckBox*>(sizeTab().Control(qv::CImageSizeTab::kLockId));
        box->SetValue(checked);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(checked);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(ImageSizeTabGuiTest, OpenShowsTheSizeLocked) {
    Open(48, 32, qvopt_test::Gradient);
    EXPECT_EQ(sizeTab().Control(qv::CImageSizeTab::kLoadedWidthId)->GetLabel(), "48 Pixel");
    EXPECT_EQ(sizeTab().Control(qv::CImageSizeTab::kLoadedHeightId)->GetLabel(), "32 Pixel");
    EXPECT_EQ(Text(1024), "48");
    EXPECT_EQ(Text(1025), "32");
    EXPECT_EQ(Text(1026), "100");
    EXPECT_FALSE(ApplyButton()->IsEnabled());
    EXPECT_TRUE(sizeTab().Control(qv::CImageSizeTab::kIconId)->IsShown());
    EXPECT_EQ(dynamic_cast<wxChoice*>(sizeTab().Control(1030))->GetStringSelection(), "Glatt");
    EXPECT_EQ(sizeTab().Control(1027)->GetLabel(), wxString::FromUTF8("Porportionen erzwingen"));

    Type(1024, "24");
    EXPECT_EQ(Text(1025), "16");
    EXPECT_EQ(Text(1026), "50");
    EXPECT_TRUE(ApplyButton()->IsEnabled());

    ClickLock(false);
    EXPECT_FALSE(sizeTab().Control(qv::CImageSizeTab::kIconId)->IsShown());
    EXPECT_FALSE(Field(1026)->IsEnabled());
    Type(1025, "5");
    EXPECT_EQ(Text(1024), "24");
    ClickLock(true);
    EXPECT_EQ(Text(1025), "16");
    EXPECT_TRUE(Field(1026)->IsEnabled());

    m_document.ClearImage(true);
    EXPECT_EQ(sizeTab().Control(qv::CImageSizeTab::kLoadedWidthId)->GetLabel(), "0 Pixel");
    EXPECT_EQ(Text(1024), "0");
    EXPECT_EQ(Text(1026), "100");
}

TEST_F(ImageSizeTabGuiTest, ApplyResamplesFromTheLoadedImage) {
    Open(48, 32, qvopt_test::Gradient);
    Type(1026, "50");
    Press(ApplyButton());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(image().WorkingImage().Width(), 24);
    EXPECT_EQ(image().WorkingImage().Height(), 16);
    // The settings pane optimized the new size and shows its data size.
    EXPECT_EQ(image().OptimizedImage().Width(), 24);
    EXPECT_EQ(dlg().Model().DataSize(), image().WorkingDataSize());
    EXPECT_FALSE(ApplyButton()->IsEnabled());

    // Every resize starts from the loaded image; jagged resampling keeps the kit's nearest pixel.
    qvtest::PickChoice(dynamic_cast<wxChoice*>(sizeTab().Control(1030)), 0);
    EXPECT_TRUE(ApplyButton()->IsEnabled());
    Type(1026, "200");
    Press(ApplyButton());
    EXPECT_EQ(image().WorkingImage().Width(), 96);
    EXPECT_EQ(image().WorkingImage().Height(), 64);
}

TEST_F(ImageSizeTabGuiTest, RefusedSizesLeaveThePicture) {
    Open(48, 32, qvopt_test::Gradient);
    Type(1024, "30");
    Press(ApplyButton());
    ASSERT_EQ(image().WorkingImage().Width(), 30);
    const uint64_t encoded = dlg().Model().OptimizedSize();

    ClickLock(false);
    const struct {
        const char* width;
        const char* height;
    } refused[] = {{"0", "10"}, {"10", "-4"}, {"abc", "10"}, {"70000", "10"}, {"20000", "20000"}};
    for (const auto& r : refused) {
        m_messages.clear();
        Type(1024, r.width);
        Type(1025, r.height);
        Press(ApplyButton());
        ASSERT_EQ(m_messages.size(), 1u) << r.width << " x " << r.height;
        EXPECT_FALSE(m_messages[0].empty());
        EXPECT_EQ(image().WorkingImage().Width(), 30);
        EXPECT_EQ(image().WorkingImage().Height(), 20);
        EXPECT_EQ(dlg().Model().OptimizedSize(), encoded);
    }
    // A percentage of 0 locked gives 0 x 0, refused the same way.
    ClickLock(true);
    m_messages.clear();
    Type(1026, "0");
    EXPECT_EQ(Text(1024), "0");
    Press(ApplyButton());
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(image().WorkingImage().Width(), 30);
}

} // namespace
