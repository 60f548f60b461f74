/*
 * Builds the optimizer's string table once, on first use, and returns that one shared table.
 */
#include "optimizer/optimizer_texts_ui.h"

#include "optimizer/optimizer_texts.h"

namespace qv {

const StringTable& OptimizerStrings() {
    static const StringTable strings(OptimizerTexts());
    return strings;
}

} // namespace qv
