#pragma once

#include <cstddef>
#include <string>

// A path split into drive, folder, name and extension. Folders are separated by '/'; a backslash
// is an ordinary character and the drive is always empty.
class CFilePath {
public:
    // The longest path kept (PATH_MAX less its terminating zero). A longer path is refused
    // rather than cut, since a cut path names a different file.
    static constexpr size_t kMaxPathLength = 4095;

    explicit CFilePath(const char* path = nullptr);

    // False (nothing changed) for null or a path longer than kMaxPathLength.
    bool Split(const char* path);

    const std::string& GetPath() const { return m_path; }
    std::string GetDrive() const { return m_drive; }
    std::string GetDir() const { return m_folder; }    // with its trailing '/', or empty
    std::string GetName() const { return m_name; }     // without the extension
    std::string GetExt() const { return m_extension; } // with its leading '.', or empty

private:
    std::string m_path;
    std::string m_drive;
    std::string m_folder;
    std::string m_name;
    std::string m_extension;
};
