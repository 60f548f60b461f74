/*
 * Builds the wizard's string table once, on the first call, from WizardTexts pairs.
 */
#include "wizard/wizard_strings_ui.h"

#include "wizard/wizard_texts.h"

namespace qv {

const StringTable& WizardStrings() {
    static const StringTable strings = [] {
        StringTable table;
        for (const auto& text : WizardTexts())
            table.Set(text.first, text.second);
        return table;
    }();
    return strings;
}

} // namespace qv
