#pragma once

#include "wizard/wizard_page_ui.h"

class wxStaticText;

namespace qv {

// The wizard's first page: one text that says what the wizard does, growing with the page.
class CWelcomePage : public CWizardPage {
public:
    static constexpr int kDialogId = 106;
    static constexpr int kTextId = 1028;

    explicit CWelcomePage(wxWindow* parent);
    void OnPageActivate() override {}

private:
    void WrapText();

    wxStaticText* m_text = nullptr;
};

} // namespace qv
