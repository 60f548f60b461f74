/*
 * Makes the wizard's first page, a single greeting text that is re-broken to the label's width
 * whenever the page changes size.
 */
#include "wizard/welcome_page_ui.h"

#include <wx/stattext.h>

namespace qv {

namespace {

const std::vector<ControlSpec>& WelcomePageTable() {
    static const std::vector<ControlSpec> table = {
        {ControlKind::Static,
         CWelcomePage::kTextId,
         "Der Velbrook Quorvane 2004 Batch Wizard wird Sie durch den Prozess der Stapelverarbeitung "
         "mehrerer Bilder auf Ihrem Computer führen. Klicken Sie auf Weiter, um den Prozess zu starten.",
         7,
         7,
         317,
         50,
         wxST_NO_AUTORESIZE,
         {0, 0, 1, 1}},
    };
    return table;
}

} // namespace

CWelcomePage::CWelcomePage(wxWindow* parent) : CWizardPage(parent, kDialogId, WelcomePageTable()) {
    m_text = static_cast<wxStaticText*>(Control(kTextId));
    WrapText();
    // On a resize the controls are first laid out anew, then the text is broken at the new width;
    // Skip lets the event go on to the panel's other handlers.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Controls()->Relayout();
        WrapText();
        event.Skip();
    });
}

void CWelcomePage::WrapText() {
    // A GTK label breaks no lines of its own: break the text at the label's present width.
    static const wxString text = wxString::FromUTF8(WelcomePageTable()[0].text);
    m_text->SetLabel(text);
    m_text->Wrap(m_text->GetSize().x);
}

} // namespace qv
