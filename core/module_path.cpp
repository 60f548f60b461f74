/*
 * Turns an existing path into an absolute one with "." and ".." folded out by text alone, and
 * finds the running program's own path through /proc/self/exe. ExpandLongFileName checks that the
 * path exists, puts the working directory before a relative path, then folds it. GetModuleLongPath
 * reads the link and expands it.
 */
#include "core/module_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lexical folding of "." and ".." in an absolute path; ".." at the root stays at the root.
std::string FoldDots(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs once more at start == size, so the name after the last slash is read; "/a/./b/../c"
    // folds to "/a/c".
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos) end = absolute.size();
        const std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string folded;
    for (const std::string& part : parts)
        folded += "/" + part;
    return folded.empty() ? "/" : folded;
}

} // namespace

bool ExpandLongFileName(const char* path, char* buffer, size_t size) {
    if (!path || !*path || !buffer || size == 0) return false;
    struct stat st;
    if (stat(path, &st) != 0) return false;
    std::string absolute = path;
    if (absolute[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof(cwd))) return false;
        absolute = std::string(cwd) + "/" + absolute;
    }
    const std::string folded = FoldDots(absolute);
    if (folded.size() + 1 > size) return false;
    std::memcpy(buffer, folded.c_str(), folded.size() + 1);
    return true;
}

size_t GetModuleLongPath(char* buffer, size_t size) {
    char name[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", name, sizeof(name));
    // A link that fills the whole buffer may be cut short, so it counts as failure.
    if (length <= 0 || size_t(length) >= sizeof(name)) return 0;
    name[length] = '\0';
    // When expansion fails, the link is copied unexpanded only if it fits; the link's length is
    // returned either way.
    if (buffer && size > 0 && !ExpandLongFileName(name, buffer, size) && size_t(length) < size)
        std::memcpy(buffer, name, size_t(length) + 1);
    return size_t(length);
}
