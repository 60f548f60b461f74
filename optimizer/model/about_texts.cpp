#include "optimizer/about_texts.h"

namespace qv {

std::string VersionForDisplay(const std::string& versionText) {
    std::string shown;
    for (char c : versionText) {
        if (c == ' ') continue;
        shown.push_back(c == ',' ? '.' : c);
    }
    return shown;
}

std::string ProductTextWithVersion(const std::string& text, const std::string* versionText) {
    if (!versionText) return text;
    const std::string shown = VersionForDisplay(*versionText);
    const std::string placeholder = kVersionPlaceholder;
    std::string result = text;
    // Searching on after the inserted text keeps a version that itself contains the placeholder
    // from being replaced again.
    for (size_t at = result.find(placeholder); at != std::string::npos;
         at = result.find(placeholder, at + shown.size()))
        result.replace(at, placeholder.size(), shown);
    return result;
}

} // namespace qv
