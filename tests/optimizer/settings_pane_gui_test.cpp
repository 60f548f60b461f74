/*
 * Puts the settings pane in a real frame on the display, over an OptimizerDocument whose view sink
 * is a RecordingSink, and drives its controls by id the way a user would. Choices are picked
 * through PickChoice. The auto-apply box, the slider and the arrows get their events built by
 * hand. Settle runs the events the dialog posts to itself, so counts can be read at once.
 * Optimizations counts the sink's palette-button reports, one per optimization with pixels. The
 * last test writes the settings to a profile file and loads them into a second pane.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>

#include "ui/up_down.h"
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "optimizer/color_table_ui.h"
#include "optimizer/document.h"
#include "optimizer/image_pane.h"
#include "optimizer/image_size_ui.h"
#include "optimizer/settings_pane_ui.h"
#include "optimizer_fixtures.h"
#include "support/gui/event_loop.h"
#include "support/gui/pick_choice.h"
#include "support/test_images.h"
#include "ui/accessible_name.h"
#include "ui/profile.h"

// The settings dialog on the display: its table, the user's changes reaching the model once, the
// results and messages it shows, and its settings in the profile.
namespace {

using qvopt_test::RecordingSink;

// Builds the expected text from UTF-8 literals, so labels with umlauts compare as characters.
wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

class SettingsPaneGuiTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_frame = new wxFrame(nullptr, wxID_ANY, "Einstellungen", wxDefaultPosition, wxSize(600, 800));
        m_document.SetViewSink(&m_sink);
        m_pane = new qv::CSettingsPaneWnd(m_frame, m_document);
        m_frame->Show();
    }
    void TearDown() override {
        // Destroying the frame takes the pane with it; Yield lets the deferred deletion run before
        // the folder is removed.
        m_frame->Destroy();
        qvtest::Yield();
        qvtest::RemoveTree(m_folder);
    }
    qv::CSettingsDlg& dlg() { return m_pane->Dialog(); }
    // A wrong id, or a control of another class, records a failure naming the id and returns null.
    template <typename T> T* Get(int id) {
        auto* control = dynamic_cast<T*>(dlg().Control(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    void LoadPhoto() {
        const std::string photo = qvopt_test::WritePpm(m_folder, "photo.ppm", 48, 32, qvopt_test::Gradient);
        ASSERT_TRUE(m_image.Load(photo).ok());
        // The dialog is told the working data size directly; the data size and ratio fields are
        // built from it.
        dlg().SetDataSize(m_image.WorkingDataSize());
    }
    // The user picks an item; GTK may report the pick twice.
    void Choose(int id, int item) { qvtest::PickChoice(Get<wxChoice>(id), item, 2); }
    void CheckAutoApply() {
        // Setting a checkbox's value sends no event, so the checkbox event is built and processed
        // by hand, with the checked state in its int.
        auto* check = Get<wxCheckBox>(1021);
        check->SetValue(true);
        wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
        event.SetInt(1);
        event.SetEventObject(check);
        check->GetEventHandler()->ProcessEvent(event);
    }
    // Runs what the dialog posted to itself.
    void Settle() { wxTheApp->ProcessPendingEvents(); }
    wxString Text(int id) { return dlg().Control(id)->GetLabel(); }
    int Optimizations() const { return m_sink.buttonCalls; }

    std::string m_folder;
    RecordingSink m_sink;
    qv::OptimizerDocument m_document;
    qv::ImagePane& m_image = m_document.Image();
    wxFrame* m_frame = nullptr;
    qv::CSettingsPaneWnd* m_pane = nullptr;
};

TEST_F(SettingsPaneGuiTest, TheTableBuildsEveryControlAtItsPlace) {
    EXPECT_EQ(m_pane->GetId(), 101);
    const std::vector<qv::ControlSpec>& table = qv::SettingsDialogTable();
    // Each row of the layout table must have built a control at the same index.
    for (size_t row = 0; row < table.size(); ++row) {
        const qv::ControlSpec& spec = table[row];
        wxWindow* control = dlg().Controls().Row(row);
        ASSERT_NE(control, nullptr) << row;
        // Rows with id -1 get an id chosen by the toolkit, so only fixed ids are compared.
        if (spec.id != -1) {
            EXPECT_EQ(control->GetId(), spec.id);
        }
        // A right-aligned label keeps its right edge; it may have grown to the left to show its text.
        const wxRect place(dlg().ConvertDialogToPixels(wxPoint(spec.x, spec.y)),
                           dlg().ConvertDialogToPixels(wxSize(spec.width, spec.height)));
        if (spec.kind == qv::ControlKind::Static && (spec.style & wxALIGN_RIGHT)) {
            EXPECT_EQ(control->GetRect().GetRight(), place.GetRight()) << spec.id;
            EXPECT_EQ(control->GetPosition().y, place.y) << spec.id;
        } else {
            EXPECT_EQ(control->GetPosition(), place.GetPosition()) << spec.id;
        }
        const bool labelled = spec.kind == qv::ControlKind::Static || spec.kind == qv::ControlKind::Button ||
                              spec.kind == qv::ControlKind::CheckBox ||
                              spec.kind == qv::ControlKind::GroupBox;
        // Only kinds that carry their own label are compared, and only when the table gives them
        // non-empty text.
        if (labelled && *spec.text) {
            EXPECT_EQ(control->GetLabel(), U(spec.text)) << spec.id;
        }
    }
    const wxSize size =
        dlg().ConvertDialogToPixels(wxSize(qv::kSettingsDialogWidth, qv::kSettingsDialogHeight));
    wxSize reported;
    // GetDialogSize reports the converted table size, and GetDialogWidth its width.
    ASSERT_TRUE(m_pane->GetDialogSize(reported));
    EXPECT_EQ(reported, size);
    EXPECT_EQ(m_pane->GetDialogWidth(), size.x);

    // The start values, the quality group over the hidden palette group.
    EXPECT_EQ(Get<wxChoice>(1008)->GetStringSelection(), "JPEG");
    EXPECT_EQ(Get<wxTextCtrl>(1010)->GetValue(), "60");
    EXPECT_TRUE(Get<wxTextCtrl>(1010)->HasFlag(wxTE_READONLY));
    EXPECT_EQ(Get<wxSlider>(1013)->GetValue(), 60);
    EXPECT_EQ(Get<wxSlider>(1013)->GetMax(), 100);
    EXPECT_EQ(Get<wxChoice>(1016)->GetStringSelection(), "Hoch");
    EXPECT_EQ(Get<wxChoice>(1038)->GetStringSelection(), "Streuung");
    EXPECT_EQ(Get<wxComboBox>(1037)->GetValue(), "256");
    // The colour arrows run from 2 to 256.
    EXPECT_EQ(Get<qv::CUpDownCtrl>(1040)->GetMin(), 2);
    EXPECT_EQ(Get<qv::CUpDownCtrl>(1040)->GetMax(), 256);
    EXPECT_FALSE(Get<wxCheckBox>(1021)->IsChecked());
    // Apply (1006) starts disabled because no change is pending.
    EXPECT_FALSE(Get<wxButton>(1006)->IsEnabled());
    // 1032 to 1013 form the quality group and 1036 to 1040 the palette group; the format test uses
    // the same lists.
    for (int id : {1032, 1010, 1012, 1016, 1013})
        EXPECT_TRUE(dlg().Control(id)->IsShown()) << id;
    for (int id : {1036, 1038, 1041, 1037, 1040})
        EXPECT_FALSE(dlg().Control(id)->IsShown()) << id;

    auto* tabs = Get<wxNotebook>(1023);
    ASSERT_EQ(tabs->GetPageCount(), 2u);
    EXPECT_EQ(tabs->GetPageText(0), U("Imagegröße"));
    EXPECT_EQ(tabs->GetPageText(1), U("Farbtabelle"));
    EXPECT_EQ(tabs->GetPage(0), dlg().ImageSizeTab());
    EXPECT_EQ(tabs->GetPage(1), dlg().ColorTableTab());
    // The image-size page is disabled while no image is loaded.
    EXPECT_FALSE(dlg().ImageSizeTab()->IsThisEnabled());
    EXPECT_EQ(tabs->GetSelection(), 0);

    // Controls without a text of their own are named after their label.
    const struct {
        int id;
        const char* name;
    } names[] = {{1008, "Format"},           {1010, "Qualität"},   {1013, "Qualität"}, {1017, "Image Daten"},
                 {1018, "Optimierte Datei"}, {1020, "Verhältnis"}, {1037, "Farben"}};
    for (const auto& n : names)
        EXPECT_EQ(qv::GetAccessibleName(dlg().Control(n.id)), U(n.name)) << n.id;
}

TEST_F(SettingsPaneGuiTest, TheFormatDecidesTheGroups) {
    const struct {
        int item;
        bool qualityShown, paletteShown, paletteEnabled;
    } cases[] = {
        {3, false, true, true}, {4, false, true, false}, {2, true, false, false}, {0, false, true, true}};
    for (const auto& c : cases) {
        Choose(1008, c.item);
        for (int id : {1032, 1010, 1012, 1016, 1013})
            EXPECT_EQ(dlg().Control(id)->IsShown(), c.qualityShown) << c.item;
        for (int id : {1036, 1038, 1041, 1037, 1040}) {
            EXPECT_EQ(dlg().Control(id)->IsShown(), c.paletteShown) << c.item << " " << id;
            EXPECT_EQ(dlg().Control(id)->IsThisEnabled(), c.paletteEnabled) << c.item << " " << id;
        }
        // GetFormatText returns the chosen item's text as UTF-8.
        EXPECT_EQ(dlg().GetFormatText(), Get<wxChoice>(1008)->GetString(c.item).utf8_str().data());
    }
    // Without "Auto. anwenden" a change only enables "Anwenden".
    EXPECT_TRUE(Get<wxButton>(1006)->IsEnabled());
    EXPECT_EQ(Optimizations(), 0);
}

TEST_F(SettingsPaneGuiTest, APresetWithAutoApplyAppliesOnceAndShowsTheResults) {
    LoadPhoto();
    // Preset 3 sets quality 80 and enables Apply, but nothing is optimized while auto-apply is
    // off.
    Choose(1016, 3); // "Maximum", no apply yet
    EXPECT_EQ(Get<wxTextCtrl>(1010)->GetValue(), "80");
    EXPECT_TRUE(Get<wxButton>(1006)->IsEnabled());
    // Turning auto-apply on runs the pending change at once, which is one optimization.
    CheckAutoApply(); // applies what was pending
    EXPECT_EQ(Optimizations(), 1);

    // Although the pick is reported twice, the change gives exactly one more optimization, and
    // Apply goes disabled because nothing is left pending.
    Choose(1016, 2); // "Hoch", reported twice
    EXPECT_EQ(Get<wxTextCtrl>(1010)->GetValue(), "60");
    EXPECT_EQ(Get<wxSlider>(1013)->GetValue(), 60);
    EXPECT_EQ(Optimizations(), 2);
    EXPECT_FALSE(Get<wxButton>(1006)->IsEnabled());

    const qv::SettingsPane& model = dlg().Model();
    ASSERT_GT(model.OptimizedSize(), 0u);
    // The ratio is the whole-number quotient of the working size by the optimized size, for
    // example 5000 and 1200 bytes give 4:1.
    EXPECT_EQ(Text(1018), U(qv::FormatByteSize(model.OptimizedSize()).c_str()));
    EXPECT_TRUE(Text(1018).EndsWith(" Bytes"));
    EXPECT_EQ(Text(1017), U(qv::FormatByteSize(m_image.WorkingDataSize()).c_str()));
    EXPECT_EQ(Text(1020), wxString::Format("%llu:1", (unsigned long long)(m_image.WorkingDataSize() /
                                                                          model.OptimizedSize())));
    EXPECT_EQ(dlg().GetExtension(), "JPG");
    EXPECT_EQ(dlg().GetFormatType(), FORMAT_JPEG);

    // ResetResults returns true and empties all three result fields.
    EXPECT_TRUE(dlg().ResetResults());
    EXPECT_EQ(Text(1017), "");
    EXPECT_EQ(Text(1018), "");
    EXPECT_EQ(Text(1020), "");
}

TEST_F(SettingsPaneGuiTest, TheSliderAndTheArrowsStayInRange) {
    auto* slider = Get<wxSlider>(1013);
    // Setting the slider sends no event, so the slider event is built by hand with 99; the field
    // follows, and the preset choice shows Maximum for that value.
    slider->SetValue(99);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetInt(99);
    moved.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ(Get<wxTextCtrl>(1010)->GetValue(), "99");
    EXPECT_EQ(Get<wxChoice>(1016)->GetStringSelection(), "Maximum");

    // The user presses the up key on the arrows twice: the first press reaches 100, the second
    // stays there. The key goes to the arrows directly: window tests share one display and its
    // keyboard focus.
    auto* spin = Get<qv::CUpDownCtrl>(1012);
    EXPECT_EQ(spin->GetValue(), 99);
    for (const char* expected : {"100", "100"}) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_UP;
        key.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(key);
        // Yield lets the arrow control act on the key before the field is read.
        qvtest::Yield();
        // Both presses leave 100: the arrows stop at the maximum instead of wrapping round.
        EXPECT_EQ(Get<wxTextCtrl>(1010)->GetValue(), expected);
        EXPECT_EQ(spin->GetValue(), 100);
    }
    EXPECT_EQ(slider->GetValue(), 100);
}

TEST_F(SettingsPaneGuiTest, AColorCountOutOfRangeEncodesWith256AndSaysSo) {
    LoadPhoto();
    // Item 3 picks PNG-8, whose palette group takes a colour count; with auto-apply on, each
    // change optimizes.
    Choose(1008, 3); // "PNG-8"
    CheckAutoApply();
    const int before = Optimizations();
    EXPECT_EQ(dlg().MessageLine()->GetLabel(), "");

    // 300 is over the maximum of 256. The field keeps the typed text, the encoding uses 256
    // colours, and the model's notice appears in the message line.
    Get<wxComboBox>(1037)->SetValue("300"); // as typed: one change report
    // The combo box change is handled through a posted event, so Settle runs it before anything is
    // counted.
    Settle();
    EXPECT_EQ(Optimizations(), before + 1);
    EXPECT_EQ(m_sink.colorCount, 256);
    EXPECT_EQ(Get<wxComboBox>(1037)->GetValue(), "300");
    EXPECT_FALSE(dlg().Model().ColorNotice().empty());
    wxString shown = dlg().MessageLine()->GetLabelText(); // wrapped to the line's width
    shown.Replace("\n", " ");
    EXPECT_EQ(shown, U(dlg().Model().ColorNotice().c_str()));
    EXPECT_NE(shown.Find("256 Farben"), wxNOT_FOUND);

    // The arrows write their number into the field and apply once, after the field holds it.
    auto* spin = Get<qv::CUpDownCtrl>(1040);
    spin->SetValue(65);
    // The spin event is built by hand with position 65, as a click on the arrows would report it.
    wxSpinEvent event(wxEVT_SPIN, spin->GetId());
    event.SetPosition(65);
    event.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(event);
    Settle();
    EXPECT_EQ(Get<wxComboBox>(1037)->GetValue(), "65");
    // One more optimization, now with 65 colours, and the message line is cleared because the
    // count is in range.
    EXPECT_EQ(Optimizations(), before + 2);
    EXPECT_EQ(m_sink.colorCount, 65);
    EXPECT_EQ(dlg().MessageLine()->GetLabel(), "");
}

TEST_F(SettingsPaneGuiTest, SettingsRoundTripThroughTheProfile) {
    const std::string path = m_folder + "/config/QvMain.conf";
    // In the first pane the user picks GIF, the lowest preset, no dither, and types 64 colours,
    // all settled before saving.
    Choose(1008, 0); // "GIF"
    Choose(1016, 0); // "Niedrig": "10"
    Choose(1038, 0); // "Keine"
    Get<wxComboBox>(1037)->SetValue("64");
    Settle();
    {
        qv::CProfile profile(path);
        EXPECT_TRUE(dlg().SaveSettings(profile));
    }
    qv::CProfile stored(path);
    EXPECT_EQ(stored.GetString("Settings", "Format", ""), "GIF");
    EXPECT_EQ(stored.GetInt("Settings", "Quality", 0), 10);
    EXPECT_EQ(stored.GetString("Settings", "Dither", ""), "Keine");
    // Format and dither are stored as their display texts, quality and colours as numbers, all in
    // the Settings section.
    EXPECT_EQ(stored.GetInt("Settings", "Colors", 0), 64);

    // A second document and pane that the user has not touched receive the stored settings.
    qv::OptimizerDocument otherDocument;
    auto* other = new qv::CSettingsPaneWnd(m_frame, otherDocument);
    other->Dialog().LoadSettings(stored);
    auto control = [&](int id) { return other->Dialog().Control(id); };
    EXPECT_EQ(static_cast<wxChoice*>(control(1008))->GetStringSelection(), "GIF");
    EXPECT_EQ(static_cast<wxTextCtrl*>(control(1010))->GetValue(), "10");
    EXPECT_EQ(static_cast<wxChoice*>(control(1016))->GetStringSelection(), "Niedrig");
    EXPECT_EQ(static_cast<wxChoice*>(control(1038))->GetStringSelection(), "Keine");
    EXPECT_EQ(static_cast<wxComboBox*>(control(1037))->GetValue(), "64");
    // The stored format shows its palette group, disabled until the user picks a format.
    EXPECT_TRUE(control(1037)->IsShown());
    EXPECT_FALSE(control(1037)->IsThisEnabled());
    EXPECT_FALSE(control(1010)->IsShown());
    EXPECT_EQ(other->Dialog().GetFormatText(), "GIF");
    // The second pane is a child of the frame; it is destroyed here, and Yield completes that
    // before TearDown destroys the frame.
    other->Destroy();
    qvtest::Yield();
}

} // namespace
