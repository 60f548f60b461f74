/*
 * Checks that a StringTable gives its texts by number, both as UTF-8 and as wxString, without
 * losing accented letters. It also checks that MessageBoxStyle joins a button set and an icon into
 * the matching wx style flags.
 */
#include <gtest/gtest.h>

#include "ui/message_box.h"
#include "ui/string_table.h"

#include <wx/defs.h>

// Texts by number as wx shows them, and the style of the boxes that carry them.
namespace {

TEST(StringTable, TextsByNumberKeepTheirLetters) {
    // Entry 7 exists with empty text, so Has must tell it apart from the missing entry 8, which
    // also reads as empty.
    const qv::StringTable table{{32815, "Auflösung ändern"}, {1032, "Qualität:"}, {7, ""}};
    EXPECT_EQ(table.Utf8(32815), "Auflösung ändern");
    const wxString text = table.Get(1032);
    // Nine characters, though "Qualität:" takes ten UTF-8 bytes, so the text must be decoded, with
    // ä (U+00E4) at index 6.
    EXPECT_EQ(text.length(), 9u);
    EXPECT_EQ(text[6], wxUniChar(0xE4));
    EXPECT_TRUE(table.Has(7));
    EXPECT_EQ(table.Get(7), wxString());
    EXPECT_FALSE(table.Has(8));
    EXPECT_EQ(table.Utf8(8), "");
}

TEST(MessageBox, StyleCarriesExactlyTheIconGiven) {
    struct Case {
        qv::MessageButtons buttons;
        qv::MessageIcon icon;
        long style;
    };
    // None is expected as wxICON_NONE, not as an absent icon flag.
    const Case cases[] = {
        {qv::MessageButtons::Ok, qv::MessageIcon::None, wxOK | wxICON_NONE},
        {qv::MessageButtons::Ok, qv::MessageIcon::Information, wxOK | wxICON_INFORMATION},
        {qv::MessageButtons::Ok, qv::MessageIcon::Error, wxOK | wxICON_ERROR},
        {qv::MessageButtons::OkCancel, qv::MessageIcon::Warning, wxOK | wxCANCEL | wxICON_WARNING},
        {qv::MessageButtons::YesNo, qv::MessageIcon::Question, wxYES_NO | wxICON_QUESTION},
        {qv::MessageButtons::YesNoCancel, qv::MessageIcon::None, wxYES_NO | wxCANCEL | wxICON_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::MessageBoxStyle(c.buttons, c.icon), c.style) << c.style;
}

} // namespace
