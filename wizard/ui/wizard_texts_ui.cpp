/*
 * Builds one shared string table from WizardTexts on the first call.
 */
#include "wizard/wizard_texts_ui.h"

#include "wizard/wizard_texts.h"

namespace qv {

const StringTable& WizardStrings() {
    static const StringTable strings(WizardTexts());
    return strings;
}

} // namespace qv
