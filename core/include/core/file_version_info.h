#pragma once

#include <cstdint>
#include <string>

// The fixed file information record: 13 little 32-bit fields, 52 bytes.
struct VS_FIXEDFILEINFO {
    uint32_t dwSignature; // 0xFEEF04BD
    uint32_t dwStrucVersion;
    uint32_t dwFileVersionMS;
    uint32_t dwFileVersionLS;
    uint32_t dwProductVersionMS;
    uint32_t dwProductVersionLS;
    uint32_t dwFileFlagsMask;
    uint32_t dwFileFlags;
    uint32_t dwFileOS;
    uint32_t dwFileType;
    uint32_t dwFileSubtype;
    uint32_t dwFileDateMS;
    uint32_t dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "the fixed file information is 52 bytes");

// Where a program file carries its version: an ELF note named "QORVANE" of type 1 whose
// descriptor holds the 52-byte record followed by one translation entry (language, code page).
constexpr char kVersionNoteName[] = "QORVANE";
constexpr uint32_t kVersionNoteType = 1;
constexpr uint32_t kVersionNoteDescSize = 56;
constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// Reads the version record of a program file (from the file itself, not from memory).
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
    uint8_t* m_versionBlock = nullptr; // the note's descriptor, kVersionNoteDescSize bytes
    uint32_t m_translation = 0;
};
