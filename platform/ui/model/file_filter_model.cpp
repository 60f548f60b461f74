/*
 * Parses file dialog filters. FilterParts drops the trailing bars and splits on '|', so even
 * indices hold visible texts and odd ones hold pattern lists. ToGtkWildcard rewrites only the odd
 * parts and joins everything back, FilterPatterns collects the odd parts split on ';', and
 * MatchesAnyPattern tests one name against one such list. WithDefaultExtension stands apart,
 * adding an extension to a chosen path.
 */
#include "ui/file_filter_model.h"

#include <fnmatch.h>

namespace qv {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // Every separator yields a part, so "a;;b" gives three parts and an empty text gives one
        // empty part.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The filter's parts without the empty ones that the closing "||" leaves.
std::vector<std::string> FilterParts(const std::string& filter) {
    std::string body = filter;
    // All trailing bars go, not just two: "Text|*.txt||" becomes "Text|*.txt", which splits into
    // {"Text", "*.txt"}.
    while (!body.empty() && body.back() == '|')
        body.pop_back();
    // An empty or all-bar filter gives no parts rather than one empty part.
    if (body.empty()) return {};
    return Split(body, '|');
}

std::string Join(const std::vector<std::string>& parts, char separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) text += separator;
        text += parts[i];
    }
    return text;
}

} // namespace

std::string ToGtkWildcard(const std::string& filter) {
    std::vector<std::string> parts = FilterParts(filter);
    for (size_t i = 1; i < parts.size(); i += 2) {
        std::vector<std::string> patterns = Split(parts[i], ';');
        for (std::string& pattern : patterns)
            if (pattern == "*.*") pattern = "*";
        parts[i] = Join(patterns, ';');
    }
    return Join(parts, '|');
}

std::vector<std::vector<std::string>> FilterPatterns(const std::string& filter) {
    const std::vector<std::string> parts = FilterParts(filter);
    std::vector<std::vector<std::string>> lists;
    for (size_t i = 1; i < parts.size(); i += 2)
        lists.push_back(Split(parts[i], ';'));
    return lists;
}

bool MatchesAnyPattern(const std::string& fileName, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) {
        // "*.*" stands for every file, also one without a dot.
        if (pattern == "*.*" || pattern == "*") return true;
        // FNM_CASEFOLD makes the match ignore case; fnmatch returns 0 for a match, and any other
        // result counts as none.
        if (fnmatch(pattern.c_str(), fileName.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return false;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    // A path ending in '/' names a folder and comes back unchanged.
    if (extension.empty() || path.empty() || path.back() == '/') return path;
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot names a hidden file, not an extension.
    const size_t dot = path.rfind('.');
    // "/a.b/c" has its last dot at 2, before nameStart 5, so it becomes "/a.b/c.ext"; ".bashrc"
    // has its dot at nameStart and becomes ".bashrc.ext".
    if (dot != std::string::npos && dot > nameStart) return path;
    return path + "." + extension;
}

} // namespace qv
