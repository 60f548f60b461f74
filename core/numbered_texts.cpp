/*
 * Looks up the text paired with an id by linear search; empty when absent.
 */
#include "core/numbered_texts.h"

namespace qv {

std::string NumberedText(const NumberedTexts& texts, int id) {
    for (const auto& entry : texts)
        if (entry.first == id) return entry.second;
    return std::string();
}

} // namespace qv
