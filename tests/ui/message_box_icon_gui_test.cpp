#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "ui/message_box.h"

// A message box as made for showing: its text, caption and icon.
namespace {

TEST(MessageBox, CarriesTextCaptionAndExactlyTheIconGiven) {
    const wxString text = wxString::FromUTF8("Die Farbtiefe ist zu gering.");
    const wxString caption = wxString::FromUTF8("Auflösung ändern");
    struct Case {
        qv::MessageIcon icon;
        long iconStyle;
    };
    for (const Case& c :
         {Case{qv::MessageIcon::None, wxICON_NONE}, Case{qv::MessageIcon::Error, wxICON_ERROR},
          Case{qv::MessageIcon::Information, wxICON_INFORMATION}}) {
        wxMessageDialog* box = qv::MakeMessageBox(nullptr, text, caption, qv::MessageButtons::Ok, c.icon);
        EXPECT_EQ(box->GetMessage(), text);
        EXPECT_EQ(box->GetTitle(), caption);
        EXPECT_EQ(box->GetMessageDialogStyle() & wxICON_MASK, c.iconStyle);
        box->Destroy();
    }
}

} // namespace
