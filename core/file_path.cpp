#include "core/file_path.h"

#include <cstring>

CFilePath::CFilePath(const char* path) {
    if (path) Split(path);
}

bool CFilePath::Split(const char* path) {
    if (!path || std::strlen(path) > kMaxPathLength) return false;
    m_path = path;
    m_drive.clear();
    const size_t slash = m_path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    m_folder = m_path.substr(0, nameStart);
    // The extension starts at the last dot of the last component, even when that dot is its
    // first character (".bmp" has an empty name).
    const size_t dot = m_path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) {
        m_name = m_path.substr(nameStart);
        m_extension.clear();
    } else {
        m_name = m_path.substr(nameStart, dot - nameStart);
        m_extension = m_path.substr(dot);
    }
    return true;
}
