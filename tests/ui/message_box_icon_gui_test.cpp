/*
 * Builds message boxes through MakeMessageBox and reads back their text, caption, icon style and
 * button labels, then checks that UseGermanAnswers relabels a dialog's stock buttons. Each box or
 * dialog is created without a parent and released with Destroy at the end of its loop pass or
 * test.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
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
        // Masking with wxICON_MASK keeps only the icon bits, so the button style cannot disturb
        // the comparison and None must leave every icon bit clear.
        EXPECT_EQ(box->GetMessageDialogStyle() & wxICON_MASK, c.iconStyle);
        box->Destroy();
    }
}

// A button's caption with its key mark as wx takes it: GTK marks the key with `_`.
wxString Caption(wxString label) {
    // Turns the GTK key mark into wx's, so an expected label can be written as "&Ja"; a label
    // without any mark comes back unchanged.
    label.Replace("_", "&");
    return label;
}

// The answers read German whatever the locale the program runs in (the tests run in the C one).
TEST(MessageBox, ItsButtonsReadTheGermanAnswers) {
    struct Case {
        qv::MessageButtons buttons;
        const char* ok;
        const char* cancel;
        const char* yes;
        const char* no;
    };
    // A null label means that button is not checked for this set: YesNo checks only Yes and No,
    // and only Yes and No carry a key mark.
    for (const Case& c : {Case{qv::MessageButtons::Ok, "OK", nullptr, nullptr, nullptr},
                          Case{qv::MessageButtons::OkCancel, "OK", "Abbrechen", nullptr, nullptr},
                          Case{qv::MessageButtons::YesNo, nullptr, nullptr, "&Ja", "&Nein"},
                          Case{qv::MessageButtons::YesNoCancel, nullptr, "Abbrechen", "&Ja", "&Nein"}}) {
        wxMessageDialog* box =
            qv::MakeMessageBox(nullptr, "Frage", "QvMain", c.buttons, qv::MessageIcon::Question);
        if (c.ok) {
            EXPECT_EQ(Caption(box->GetOKLabel()), wxString::FromUTF8(c.ok));
        }
        if (c.cancel) {
            EXPECT_EQ(Caption(box->GetCancelLabel()), wxString::FromUTF8(c.cancel));
        }
        if (c.yes) {
            EXPECT_EQ(Caption(box->GetYesLabel()), wxString::FromUTF8(c.yes));
        }
        if (c.no) {
            EXPECT_EQ(Caption(box->GetNoLabel()), wxString::FromUTF8(c.no));
        }
        box->Destroy();
    }
}

TEST(MessageBox, TheStandardButtonsOfADialogGetTheGermanAnswers) {
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Dialog");
    auto* ok = new wxButton(dialog, wxID_OK);
    auto* cancel = new wxButton(dialog, wxID_CANCEL);
    auto* other = new wxButton(dialog, wxID_ANY, "Kopieren");
    // Only the buttons with the stock ids OK and Cancel are relabelled; the wxID_ANY button keeps
    // "Kopieren".
    qv::UseGermanAnswers(dialog);
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(cancel->GetLabel(), "Abbrechen");
    EXPECT_EQ(other->GetLabel(), "Kopieren");
    // Destroying the dialog also takes its child buttons, so they are not deleted one by one.
    dialog->Destroy();
}

} // namespace
