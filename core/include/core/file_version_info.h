#pragma once

#include <cstdint>
#include <string>

#include "system/version_note.h"

// Reads the version record of a program file (from the file itself, not from memory); the note's
// layout is in system/version_note.h.
class CFileVersionInfo {
public:
    CFileVersionInfo() = default;
    ~CFileVersionInfo() { Close(); }
    CFileVersionInfo(const CFileVersionInfo&) = delete;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = delete;

    // False for a file that cannot be read, is no ELF file, or carries no version note.
    bool Open(const char* path);
    bool GetFixedInfo(VS_FIXEDFILEINFO& info) const;
    // The product version as "major,minor,patch,build"; empty without a record.
    std::string GetVersionText() const;
    void Close();

    // The first translation entry, language in the high 16 bits, code page in the low 16 bits.
    uint32_t Translation() const { return m_translation; }

private:
    uint8_t* m_versionBlock = nullptr; // the note's descriptor, qv::kVersionNoteDescSize bytes
    uint32_t m_translation = 0;
};
