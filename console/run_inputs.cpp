/*
 * Records the inputs' device and inode pairs once, then compares any later path's pair against
 * that set.
 */
#include "run_inputs.h"

#include <sys/stat.h>

namespace qv {

RunInputs::RunInputs(const std::vector<std::string>& paths) {
    struct stat st;
    for (const std::string& path : paths)
        if (stat(path.c_str(), &st) == 0) m_files.emplace(st.st_dev, st.st_ino);
}

bool RunInputs::Holds(const char* path) const {
    struct stat st;
    // An empty set skips the stat call.
    return path && !m_files.empty() && stat(path, &st) == 0 && m_files.count({st.st_dev, st.st_ino}) != 0;
}

} // namespace qv
