/*
 * Builds and shows the About sheet, a property sheet with a general page and a system information
 * page. CreateAboutSheet gathers the system facts, adds the screen facts for the parent's display,
 * and passes them to the sheet. ShowAboutSheet runs the sheet modally and destroys it afterwards,
 * so the caller keeps no pointer.
 */
#include "optimizer/about_facts_ui.h"

#include <wx/bookctrl.h>

#include "about_screen.h"
#include "optimizer/about_texts.h"
#include "optimizer/optimizer_texts.h"
#include "optimizer/optimizer_texts_ui.h"
#include "ui/message_box.h"

namespace qv {

CAboutSheet::CAboutSheet(wxWindow* parent, const AboutFacts& facts, LinkOpener opener)
    : wxPropertySheetDialog(parent, wxID_ANY, OptimizerStrings().Get(kStringAboutCaption)) {
    // OK and Cancel only: the sheet changes nothing that an Apply could take over.
    CreateButtons(wxOK | wxCANCEL);
    UseGermanAnswers(this);
    wxBookCtrlBase* book = GetBookCtrl();
    m_general = new CAboutGeneralPage(book, facts.programVersion, std::move(opener));
    m_systemInfo = new CAboutSystemInfoPage(book, facts);
    // The general page is selected first.
    book->AddPage(m_general, wxString::FromUTF8(kAboutGeneralTitle), true);
    book->AddPage(m_systemInfo, wxString::FromUTF8(kAboutSystemInfoTitle), false);
    // Sizes the dialog to fit the pages just added, so it must come after them.
    LayoutDialog();
}

CAboutSheet* CreateAboutSheet(wxWindow* parent, LinkOpener opener) {
    AboutFacts facts = AboutFactsFromSystem();
    facts.screen = ScreenFactsFor(parent);
    return new CAboutSheet(parent, facts, std::move(opener));
}

void ShowAboutSheet(wxWindow* parent, LinkOpener opener) {
    CAboutSheet* sheet = CreateAboutSheet(parent, std::move(opener));
    sheet->ShowModal();
    // A top-level wx window is released with Destroy rather than delete.
    sheet->Destroy();
}

} // namespace qv
