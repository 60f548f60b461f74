/*
 * Reads a version record kept in a note of an ELF program. ReadVersionNote opens the path only if
 * it is a regular file. FindNoteSegments then gathers the offset and size of each PT_NOTE program
 * header, and FindVersionNote walks the notes of each segment for one whose name, type and
 * descriptor size all match. CFileVersionInfo::Open keeps that descriptor in a malloc'd block only
 * when its fixed-info signature matches, and takes the translation from it. GetFixedInfo and
 * GetVersionText read from the block, and Close frees it; Open calls Close first, so reopening
 * drops the previous block.
 */
#include "core/file_version_info.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Note segments of a program are a few hundred bytes; anything far larger is not ours.
constexpr uint64_t kMaxNoteSegment = 1 << 20;

uint64_t AlignUp4(uint64_t n) {
    // Note names and descriptors are padded to 4 bytes: 5 becomes 8, and 8 stays 8.
    return (n + 3) & ~uint64_t(3);
}

bool ReadAt(FILE* file, uint64_t offset, void* into, size_t length) {
    // An offset above INT64_MAX would turn negative as off_t, so it is refused before the seek.
    if (offset > uint64_t(INT64_MAX)) return false;
    if (fseeko(file, off_t(offset), SEEK_SET) != 0) return false;
    return std::fread(into, 1, length, file) == length;
}

// The file offsets and sizes of every PT_NOTE segment, for 32- and 64-bit ELF files of the
// machine's own byte order.
bool FindNoteSegments(FILE* file, std::vector<std::pair<uint64_t, uint64_t>>& notes) {
    unsigned char ident[EI_NIDENT];
    if (!ReadAt(file, 0, ident, sizeof(ident)) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return false;
    // Header fields are used as read, with no byte swapping, so a file of the other byte order is
    // refused rather than misread.
    const unsigned char ownOrder = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != ownOrder) return false;
    uint64_t phoff = 0, phentsize = 0, phnum = 0;
    if (ident[EI_CLASS] == ELFCLASS64) {
        Elf64_Ehdr h;
        if (!ReadAt(file, 0, &h, sizeof(h))) return false;
        phoff = h.e_phoff, phentsize = h.e_phentsize, phnum = h.e_phnum;
        // An entry size below one program header would make the reads overlap; larger entries are
        // allowed and stepped over by phentsize.
        if (phentsize < sizeof(Elf64_Phdr)) return false;
    } else if (ident[EI_CLASS] == ELFCLASS32) {
        Elf32_Ehdr h;
        if (!ReadAt(file, 0, &h, sizeof(h))) return false;
        phoff = h.e_phoff, phentsize = h.e_phentsize, phnum = h.e_phnum;
        if (phentsize < sizeof(Elf32_Phdr)) return false;
    } else {
        return false;
    }
    for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t at = phoff + i * phentsize;
        if (ident[EI_CLASS] == ELFCLASS64) {
            Elf64_Phdr p;
            // A header that cannot be read makes the whole search return false, so notes gathered
            // before it are not searched by the caller.
            if (!ReadAt(file, at, &p, sizeof(p))) return false;
            if (p.p_type == PT_NOTE) notes.emplace_back(p.p_offset, p.p_filesz);
        } else {
            Elf32_Phdr p;
            if (!ReadAt(file, at, &p, sizeof(p))) return false;
            if (p.p_type == PT_NOTE) notes.emplace_back(p.p_offset, p.p_filesz);
        }
    }
    return true;
}

// Looks for our note in one note segment; copies its descriptor into `desc` when found.
bool FindVersionNote(const std::vector<uint8_t>& segment, uint8_t* desc) {
    const uint64_t nameLength = sizeof(qv::kVersionNoteName);
    uint64_t at = 0;
    // Each note is a 12-byte header (name size, descriptor size, type), then the padded name and
    // descriptor. Name size 3 and descriptor size 10 put the descriptor at at+16 and the next note
    // at at+28.
    while (at + 12 <= segment.size()) {
        uint32_t header[3];
        std::memcpy(header, segment.data() + at, sizeof(header));
        const uint64_t nameStart = at + 12;
        const uint64_t descStart = nameStart + AlignUp4(header[0]);
        const uint64_t next = descStart + AlignUp4(header[1]);
        // A note running past the segment's end stops the search in this segment.
        if (next > segment.size()) return false;
        if (header[0] == nameLength && header[1] == qv::kVersionNoteDescSize &&
            header[2] == qv::kVersionNoteType &&
            std::memcmp(segment.data() + nameStart, qv::kVersionNoteName, nameLength) == 0) {
            std::memcpy(desc, segment.data() + descStart, qv::kVersionNoteDescSize);
            return true;
        }
        at = next;
    }
    return false;
}

bool ReadVersionNote(const char* path, uint8_t* desc) {
    // Only a regular file is read: opening a FIFO for reading would wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // fdopen hands the descriptor to the FILE, so fclose later closes it; only the path without a
    // FILE closes fd directly.
    FILE* file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        close(fd);
        return false;
    }
    std::vector<std::pair<uint64_t, uint64_t>> notes;
    bool found = false;
    if (FindNoteSegments(file, notes)) {
        for (const auto& [offset, length] : notes) {
            // An oversized segment, or one that reads short, is skipped and the next segment is
            // tried.
            if (length > kMaxNoteSegment) continue;
            std::vector<uint8_t> segment(length);
            if (!ReadAt(file, offset, segment.data(), segment.size())) continue;
            if (FindVersionNote(segment, desc)) {
                found = true;
                break;
            }
        }
    }
    std::fclose(file);
    return found;
}

} // namespace

bool CFileVersionInfo::Open(const char* path) {
    Close();
    if (!path || !*path) return false;
    auto* block = static_cast<uint8_t*>(std::malloc(qv::kVersionNoteDescSize));
    if (!block) return false;
    if (!ReadVersionNote(path, block)) {
        std::free(block);
        return false;
    }
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, block, sizeof(fixed));
    if (fixed.dwSignature != qv::kFixedFileInfoSignature) {
        std::free(block);
        return false;
    }
    m_versionBlock = block;
    qv::VersionTranslation entry;
    // Language goes to the high 16 bits and code page to the low: 0x0409 and 1200 give 0x040904B0.
    std::memcpy(&entry, block + offsetof(qv::VersionNoteDescriptor, translation), sizeof(entry));
    m_translation = uint32_t(entry.language) << 16 | entry.codePage;
    return true;
}

bool CFileVersionInfo::GetFixedInfo(VS_FIXEDFILEINFO& info) const {
    if (!m_versionBlock) return false;
    std::memcpy(&info, m_versionBlock, sizeof(info));
    return true;
}

std::string CFileVersionInfo::GetVersionText() const {
    VS_FIXEDFILEINFO fixed;
    if (!GetFixedInfo(fixed)) return {};
    char text[48];
    // Each 32-bit half holds two 16-bit parts, high part first: MS 0x00010002 and LS 0x00030004
    // print "1,2,3,4".
    std::snprintf(text, sizeof(text), "%u,%u,%u,%u", fixed.dwProductVersionMS >> 16,
                  fixed.dwProductVersionMS & 0xFFFF, fixed.dwProductVersionLS >> 16,
                  fixed.dwProductVersionLS & 0xFFFF);
    return text;
}

void CFileVersionInfo::Close() {
    // Freeing null does nothing, so Close may run on an object that was never opened.
    std::free(m_versionBlock);
    m_versionBlock = nullptr;
    m_translation = 0;
}
