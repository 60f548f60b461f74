#include "wizard/wizard_strings_ui.h"

#include "wizard/page_texts.h"
#include "wizard/wizard_frame.h"

namespace qv {

const StringTable& WizardStrings() {
    static const StringTable strings = [] {
        StringTable table{
            {kStringFinish, "Beenden"},
            {kStringCancel, "Abbrechen"},
        };
        for (const auto& text : PageTexts()) table.Set(text.first, text.second);
        return table;
    }();
    return strings;
}

} // namespace qv
