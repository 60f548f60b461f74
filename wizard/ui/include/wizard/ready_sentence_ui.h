#pragma once

#include "wizard/ready_sentence.h"
#include "wizard/wizard_page_ui.h"

class wxStaticText;

namespace qv {

// The wizard's ready page: the choices of the other pages summed up in one sentence, anew each
// time the page becomes current.
class CReadyPage : public CWizardPage {
public:
    static constexpr int kDialogId = 110;
    static constexpr int kSentenceId = 1072;

    explicit CReadyPage(wxWindow* parent);
    void OnPageActivate() override;

    // The choices as the wizard's other pages hold them now; a page the wizard lacks counts as
    // at its start.
    ReadyChoices GatherChoices() const;
    wxString Sentence() const;

private:
    wxStaticText* m_sentence = nullptr;
};

} // namespace qv
