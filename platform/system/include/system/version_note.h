#pragma once

#include <cstdint>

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

namespace qv {

// Where a program file carries its version: an ELF note named "QORVANE" of type 1 whose
// descriptor holds the 52-byte record followed by one translation entry (language, code page).
// The program's build writes it (VersionNote.cmake) and CFileVersionInfo reads it back.
constexpr char kVersionNoteName[] = "QORVANE";
constexpr uint32_t kVersionNoteType = 1;
constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr uint32_t kFixedFileInfoLayout = 0x00010000;
constexpr uint32_t kFixedFileFlagsMask = 0x0000003F;
constexpr uint32_t kFileTypeApplication = 1;
constexpr uint16_t kTranslationLanguage = 0x0409; // US English
constexpr uint16_t kTranslationCodePage = 0x04B0; // Unicode

struct VersionTranslation {
    uint16_t language;
    uint16_t codePage;
};

struct VersionNoteDescriptor {
    VS_FIXEDFILEINFO fixed;
    VersionTranslation translation;
};
constexpr uint32_t kVersionNoteDescSize = sizeof(VersionNoteDescriptor);
static_assert(kVersionNoteDescSize == 56, "the record and one translation entry");

// The whole note as it lies in the file, in the machine's byte order. Name and descriptor sizes
// are multiples of four, so no padding falls between or after them.
struct VersionNote {
    uint32_t nameSize;
    uint32_t descSize;
    uint32_t type;
    char name[sizeof(kVersionNoteName)];
    VersionNoteDescriptor desc;
};
static_assert(sizeof(kVersionNoteName) % 4 == 0, "the note name fills whole words");
static_assert(sizeof(VersionNote) == 12 + sizeof(kVersionNoteName) + kVersionNoteDescSize,
              "the note has no padding");

// The note of an application whose file and product versions are both `versionMs` (major << 16 |
// minor) and `versionLs` (patch << 16 | build); no flags, no date.
constexpr VersionNote MakeVersionNote(uint32_t versionMs, uint32_t versionLs) {
    VersionNote note{};
    note.nameSize = sizeof(kVersionNoteName);
    note.descSize = kVersionNoteDescSize;
    note.type = kVersionNoteType;
    for (unsigned i = 0; i < sizeof(kVersionNoteName); ++i)
        note.name[i] = kVersionNoteName[i];
    VS_FIXEDFILEINFO& fixed = note.desc.fixed;
    fixed.dwSignature = kFixedFileInfoSignature;
    fixed.dwStrucVersion = kFixedFileInfoLayout;
    fixed.dwFileVersionMS = versionMs;
    fixed.dwFileVersionLS = versionLs;
    fixed.dwProductVersionMS = versionMs;
    fixed.dwProductVersionLS = versionLs;
    fixed.dwFileFlagsMask = kFixedFileFlagsMask;
    fixed.dwFileType = kFileTypeApplication;
    note.desc.translation = {kTranslationLanguage, kTranslationCodePage};
    return note;
}

} // namespace qv
