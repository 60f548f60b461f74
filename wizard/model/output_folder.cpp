/*
 * Checks a typed output folder and keeps the wizard's folder choice. The run gets a path ending in
 * a slash, or an empty string while no folder has been chosen.
 */
#include "wizard/output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qv {

FolderCheck CheckOutputFolder(const std::string& text) {
    struct stat st;
    if (text.empty() || ::stat(text.c_str(), &st) != 0) return FolderCheck::Missing;
    // A folder the run could write nothing into would fail every file later.
    if (S_ISDIR(st.st_mode) && ::access(text.c_str(), W_OK | X_OK) != 0) return FolderCheck::NotWritable;
    return FolderCheck::Usable;
}

std::string OutputFolderChoice::OutputFolder() const {
    if (!m_chosen) return std::string();
    // Example: "out" gives "out/", "out/" stays as it is, and a chosen but empty text gives "/".
    if (!m_text.empty() && m_text.back() == '/') return m_text;
    return m_text + '/';
}

bool OutputFolderChoice::ChooseFolder() {
    m_chosen = true;
    return m_text.empty();
}

void OutputFolderChoice::Picked(const std::string& folder) {
    m_text = folder;
    m_chosen = true;
}

} // namespace qv
