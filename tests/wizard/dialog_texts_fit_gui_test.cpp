#include <gtest/gtest.h>
#include <wx/app.h>

#include <string>
#include <vector>

#include "support/gui/event_loop.h"
#include "ui/text_fit.h"
#include "wizard/results_view_ui.h"
#include "wizard/wizard_frame_ui.h"

// The wizard's dialog and every page and panel it holds, all built from control tables, show
// each text whole in the theme's font, the results list's column titles too.
namespace {

TEST(WizardTextsFit, EveryPageShowsItsTextsWhole) {
    auto* wizard = new qv::CBatchWizardDlg(nullptr);
    wizard->Show();
    // The results list sizes its columns when its page comes up.
    wizard->ResultsPage()->OnPageActivate();
    qvtest::Yield();
    std::string cut;
    for (const qv::CutText& c : qv::FindCutTexts(wizard))
        cut += "\n  " + std::string(wxString(c.control->GetClassInfo()->GetClassName()).utf8_str()) + " \"" +
               std::string(c.text.utf8_str()) + "\" needs " + std::to_string(c.needed.x) + " x " +
               std::to_string(c.needed.y) + ", has " + std::to_string(c.given.x) + " x " +
               std::to_string(c.given.y);
    EXPECT_TRUE(cut.empty()) << cut;
    wizard->Destroy();
    qvtest::Yield();
}

} // namespace
