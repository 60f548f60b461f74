/*
 * Matches names against '*' and '?' patterns without regard to case, and lists the sorted regular
 * files of a folder. FindMatchingFiles reads the folder once and passes each entry through
 * MatchWildcard, which adds the hidden-name rule and the trailing ".*" rule to a plain matcher.
 */
#include "wildcard.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace qv {

namespace {

bool SameLetter(char a, char b) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Iterative matcher with one back-tracking point: linear in practice, no recursion on hostile
// patterns.
bool MatchPlain(const std::string& pattern, const std::string& name) {
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || (pattern[p] != '*' && SameLetter(pattern[p], name[n])))) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and the name position, so matching can retry from there.
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // After a mismatch, the last star swallows one more character and matching retries.
            // For example, "*b" against "ab" fails at 'a', then matches from 'b'.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool MatchWildcard(const std::string& pattern, const std::string& name) {
    if (name == "." || name == "..") return false;
    // Hidden names (other programs' state, our own saves' temporaries) are only taken when asked
    // for by name, as the shell does.
    if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
    if (MatchPlain(pattern, name)) return true;
    const size_t n = pattern.size();
    // For example, "*.*" against "README": the full match fails, but since the name has no dot
    // after its first character, it is retried as "*".
    return n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.', 1) == std::string::npos &&
           MatchPlain(pattern.substr(0, n - 2), name);
}

std::vector<std::string> FindMatchingFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> matches;
    // An empty folder means the working folder. Any other folder is joined straight to each name,
    // so it is expected to end in '/'.
    const std::string base = folder.empty() ? "./" : folder;
    DIR* dir = opendir(base.c_str());
    if (!dir) return matches;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!MatchWildcard(pattern, name)) continue;
        struct stat st;
        // stat follows symbolic links, so a link to a regular file is listed, while folders and
        // other kinds are dropped.
        if (stat((base + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) matches.push_back(name);
    }
    closedir(dir);
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace qv
