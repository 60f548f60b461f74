/*
 * Builds the main window's title from the product name and a file's name and extension, and adds
 * or removes the " *" modified marker.
 */
#include "optimizer/frame_title.h"

#include "core/file_path.h"

namespace qv {

namespace {
const std::string kMarker = " *";
}

const std::string& ProductTitle() {
    static const std::string title = "Velbrook Quorvane 2004";
    return title;
}

std::string TitleForFile(const std::string& path) {
    const CFilePath parts(path.c_str());
    return ProductTitle() + " - [" + parts.GetName() + parts.GetExt() + "]";
}

std::string WithModifiedMarker(const std::string& title, bool modified) {
    std::string text = title;
    if (!modified) {
        // Every marker is removed; the search resumes at the same place, since the erase moved the
        // rest of the text up.
        for (size_t at = text.find(kMarker); at != std::string::npos; at = text.find(kMarker, at))
            text.erase(at, kMarker.size());
        return text;
    }
    if (text.find(kMarker) != std::string::npos) return text;
    // In a file title the marker goes inside the bracket: "- [a.png]" becomes "- [a.png *]".
    if (!text.empty() && text.back() == ']')
        text.insert(text.size() - 1, kMarker);
    else
        text += kMarker;
    return text;
}

} // namespace qv
