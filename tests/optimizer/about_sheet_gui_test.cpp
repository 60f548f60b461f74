/*
 * Drives the real About sheet under wxWidgets. Each test opens it non-modally over a shown frame,
 * then checks the title, the two pages, the buttons and the texts on the general page. It also
 * checks that the System Info list matches this machine, that the copy button puts the list on the
 * clipboard, and that the homepage link is marked visited only when the opener reports success.
 * The fixture destroys the sheet before its parent frame, then processes pending events.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

#include "optimizer/about_facts.h"
#include "optimizer/about_facts_ui.h"
#include "optimizer/about_texts.h"
#include "support/gui/press_button.h"
#include "system/cpu_info.h"
#include "system/temp_folder.h"
#include "ui/id_table.h"

// The About sheet on the display: its pages, the facts in its list, the copy on the clipboard.
namespace {

// wx labels are compared as UTF-8, because the expected German texts are UTF-8 string literals.
std::string Utf8(const wxString& text) {
    return text.ToStdString(wxConvUTF8);
}

// Both windows are released through Destroy rather than delete.
struct SheetCloser {
    void operator()(wxWindow* window) const { window->Destroy(); }
};

class AboutSheetTest : public testing::Test {
protected:
    void SetUp() override {
        m_frame.reset(new wxFrame(nullptr, wxID_ANY, "Quorvane"));
        m_frame->Show();
    }
    void TearDown() override {
        // The sheet is a child of the frame, so it goes first.
        m_sheet.reset();
        m_frame.reset();
        wxTheApp->ProcessPendingEvents();
    }
    // The link opener defaults to empty, and the tests that click the link pass their own. Pending
    // events are processed, so the sheet has filled its pages before the checks run.
    qv::CAboutSheet* Open(qv::LinkOpener opener = {}) {
        m_sheet.reset(qv::CreateAboutSheet(m_frame.get(), std::move(opener)));
        m_sheet->Show(); // non-modal, so the test goes on while it is open
        wxTheApp->ProcessPendingEvents();
        return m_sheet.get();
    }
    std::unique_ptr<wxFrame, SheetCloser> m_frame;
    std::unique_ptr<qv::CAboutSheet, SheetCloser> m_sheet;
};

// Reads column 0 as the name and column 1 as the value, in list order.
std::vector<qv::AboutRow> ListRows(wxDataViewListCtrl* list) {
    std::vector<qv::AboutRow> rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows.push_back({Utf8(list->GetTextValue(row, 0)), Utf8(list->GetTextValue(row, 1))});
    return rows;
}

// A missing row is reported as a non-fatal failure, and the empty result makes the caller's own
// check fail as well.
std::string ValueOf(const std::vector<qv::AboutRow>& rows, const std::string& name) {
    for (const auto& row : rows)
        if (row.name == name) return row.value;
    ADD_FAILURE() << "no row " << name;
    return std::string();
}

TEST_F(AboutSheetTest, OpensWithItsTwoPagesAndOkAndCancel) {
    qv::CAboutSheet* sheet = Open();
    EXPECT_EQ(sheet->GetTitle(), wxString::FromUTF8("Über Quorvane"));
    EXPECT_EQ(sheet->GetParent(), m_frame.get());
    wxBookCtrlBase* book = sheet->GetBookCtrl();
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), "Allgemein");
    EXPECT_EQ(book->GetPageText(1), "System Info");
    EXPECT_EQ(book->GetSelection(), 0);
    // The sheet has OK and Cancel but no Apply button.
    EXPECT_NE(sheet->FindWindow(wxID_OK), nullptr);
    EXPECT_NE(sheet->FindWindow(wxID_CANCEL), nullptr);
    EXPECT_EQ(sheet->FindWindow(wxID_APPLY), nullptr);

    // The version from the test program's own record, the notices as written.
    qv::CAboutGeneralPage* general = sheet->GeneralPage();
    const std::string product = Utf8(general->ProductText()->GetLabel());
    // The version placeholder must have been replaced. The version line must carry exactly the
    // last list row's value.
    EXPECT_EQ(product.find("@VERSION@"), std::string::npos);
    const std::vector<qv::AboutRow> rows = ListRows(sheet->SystemInfoPage()->List());
    ASSERT_EQ(rows.back().name, "Quorvane Version");
    EXPECT_NE(product.find("\nVersion " + rows.back().value + "\n"), std::string::npos);
    wxString warning = general->WarningText()->GetLabel();
    warning.Replace("\n", " "); // wrapped at blanks to the control's width
    EXPECT_EQ(Utf8(warning), qv::kAboutWarning);
    EXPECT_EQ(general->Link()->GetURL(), qv::kHomePage);
    EXPECT_EQ(Utf8(general->Link()->GetLabel()), qv::kAboutLinkText);
}

TEST_F(AboutSheetTest, ListHoldsThisMachinesFacts) {
    qv::CAboutSheet* sheet = Open();
    wxDataViewListCtrl* list = sheet->SystemInfoPage()->List();
    ASSERT_EQ(list->GetColumnCount(), 2u);
    EXPECT_EQ(list->GetColumn(0)->GetTitle(), "Daten");
    EXPECT_EQ(list->GetColumn(1)->GetTitle(), "Wert");
    const std::vector<qv::AboutRow> rows = ListRows(list);
    // Sixteen rows means this test program has a version record and a user disk figure.
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[13].name, "Prozessor");
    EXPECT_EQ(rows[13].value, qv::CCpuInfo().GetName());
    EXPECT_EQ(ValueOf(rows, "Temporäres-Verzeichnis"), qv::TempFolder());
    const wxSize screen = wxGetDisplaySize();
    // This is a starts-with test against the display's current size, before the bracketed maximum.
    EXPECT_EQ(ValueOf(rows, "Bildschirmauflösung")
                  .rfind(std::to_string(screen.x) + " x " + std::to_string(screen.y) + " (", 0),
              0u);
    EXPECT_EQ(ValueOf(rows, "Farbqualität").rfind(std::to_string(wxDisplayDepth()) + " bits (", 0), 0u);
}

TEST_F(AboutSheetTest, CopyPutsTheListOnTheClipboard) {
    qv::CAboutSheet* sheet = Open();
    qv::CAboutSystemInfoPage* page = sheet->SystemInfoPage();
    // 1011 is the copy button's resource id, mapped to its window id.
    wxWindow* button = page->FindWindow(qv::ToWindowId(1011));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Utf8(button->GetLabel()), "Kopieren zur Zwischenablage");
    qvtest::SendButtonPress(button);

    // The expected clipboard text is built from what the list shows, so the clipboard must match
    // the list rather than a fresh reading of the facts.
    const std::string expected = qv::FactsClipboardText(ListRows(page->List()));
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(Utf8(text.GetText()), expected);
    EXPECT_EQ(expected.rfind("SYSTEM INFORMATION\r\n==================\r\nWindows Plattform: ", 0), 0u);
}

// The opener records each address and returns whatever succeeds holds at that moment. The first
// click fails and must not mark the link visited. Both clicks still reach the opener with the home
// page.
TEST_F(AboutSheetTest, LinkShowsVisitedOnlyWhenOpened) {
    std::vector<std::string> opened;
    bool succeeds = false;
    qv::CAboutSheet* sheet = Open([&](const std::string& address) {
        opened.push_back(address);
        return succeeds;
    });
    qv::CHomepageLink* link = sheet->GeneralPage()->Link();
    // A hyperlink event is built and sent straight to the link's handler, the way a real click
    // would arrive.
    auto click = [link] {
        wxHyperlinkEvent event(link, link->GetId(), link->GetURL());
        link->GetEventHandler()->ProcessEvent(event);
    };
    click();
    EXPECT_FALSE(link->GetVisited());
    succeeds = true;
    click();
    EXPECT_TRUE(link->GetVisited());
    EXPECT_EQ(opened, (std::vector<std::string>{qv::kHomePage, qv::kHomePage}));
}

} // namespace
