#include "wizard/wizard_strings_ui.h"

#include "wizard/wizard_frame.h"

namespace qv {

const StringTable& WizardStrings() {
    static const StringTable strings{
        {kStringFinish, "Beenden"},
        {kStringCancel, "Abbrechen"},
    };
    return strings;
}

} // namespace qv
