/*
 * Builds small 64- and 32-bit ELF files whose note segment carries a VS_FIXEDFILEINFO descriptor
 * under kVersionNoteName and kVersionNoteType. The tests check that CFileVersionInfo::Open finds
 * that note among others and reports the product version as text. They also check that it exposes
 * the translation and the fixed info, and that Close clears all three. Malformed, truncated,
 * oversized, missing and non-regular files must each fail Open.
 */
#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file_version_info.h"
#include "support/test_images.h"

namespace {

using qv::kFixedFileInfoSignature;
using qv::kVersionNoteName;
using qv::kVersionNoteType;

// The length check keeps memcpy from being called with an empty vector's data pointer.
void Append(std::vector<uint8_t>& bytes, const void* data, size_t length) {
    const size_t at = bytes.size();
    bytes.resize(at + length);
    if (length > 0) std::memcpy(bytes.data() + at, data, length);
}

// Writes one note: namesz (counting the terminating NUL), descsz and type as 32-bit words, then
// the name and the descriptor, each zero-padded to a multiple of 4. "GNU" gives namesz 4 and needs
// no padding.
void AppendNote(std::vector<uint8_t>& bytes, const char* name, uint32_t type,
                const std::vector<uint8_t>& desc) {
    const uint32_t nameSize = uint32_t(std::strlen(name) + 1);
    const uint32_t header[3] = {nameSize, uint32_t(desc.size()), type};
    Append(bytes, header, sizeof(header));
    Append(bytes, name, nameSize);
    // Rounds up to a multiple of 4, for example 13 to 16.
    bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
    Append(bytes, desc.data(), desc.size());
    bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
}

// The descriptor is the fixed info followed by one pair of 16-bit translation values, which
// Translation returns joined with the first in the high half.
std::vector<uint8_t> VersionDescriptor(uint32_t fileMs, uint32_t fileLs, uint32_t productMs,
                                       uint32_t productLs) {
    VS_FIXEDFILEINFO fixed = {};
    fixed.dwSignature = kFixedFileInfoSignature;
    fixed.dwStrucVersion = 0x00010000;
    fixed.dwFileVersionMS = fileMs;
    fixed.dwFileVersionLS = fileLs;
    fixed.dwProductVersionMS = productMs;
    fixed.dwProductVersionLS = productLs;
    fixed.dwFileType = 1;
    std::vector<uint8_t> desc;
    Append(desc, &fixed, sizeof(fixed));
    const uint16_t translation[2] = {0x0409, 0x04B0};
    Append(desc, translation, sizeof(translation));
    return desc;
}

// A minimal 64-bit ELF file: header, one PT_NOTE program header and the note segment.
std::vector<uint8_t> MakeElf(const std::vector<uint8_t>& notes) {
    // Program headers follow right after the ELF header; the only one is the note header.
    Elf64_Ehdr header = {};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof(Elf64_Ehdr);
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = 1;
    // The notes start past both headers, at 64 + 56 = 120 bytes.
    Elf64_Phdr note = {};
    note.p_type = PT_NOTE;
    note.p_offset = sizeof(Elf64_Ehdr) + sizeof(Elf64_Phdr);
    note.p_filesz = notes.size();
    note.p_align = 4;
    std::vector<uint8_t> bytes;
    Append(bytes, &header, sizeof(header));
    Append(bytes, &note, sizeof(note));
    Append(bytes, notes.data(), notes.size());
    return bytes;
}

// The same as a 32-bit ELF file.
std::vector<uint8_t> MakeElf32(const std::vector<uint8_t>& notes) {
    // The two program headers start with a zeroed PT_LOAD, so the note is not the first header.
    // The notes start at 52 + 2 * 32 = 116 bytes.
    Elf32_Ehdr header = {};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS32;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_386;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof(Elf32_Ehdr);
    header.e_ehsize = sizeof(Elf32_Ehdr);
    header.e_phentsize = sizeof(Elf32_Phdr);
    header.e_phnum = 2;
    Elf32_Phdr load = {};
    load.p_type = PT_LOAD;
    Elf32_Phdr note = {};
    note.p_type = PT_NOTE;
    note.p_offset = sizeof(Elf32_Ehdr) + 2 * sizeof(Elf32_Phdr);
    note.p_filesz = uint32_t(notes.size());
    std::vector<uint8_t> bytes;
    Append(bytes, &header, sizeof(header));
    Append(bytes, &load, sizeof(load));
    Append(bytes, &note, sizeof(note));
    Append(bytes, notes.data(), notes.size());
    return bytes;
}

// Gives each test a temporary folder. Write stores bytes under a name there and returns the path,
// failing the test if the write fails.
class FileVersionInfoTest : public testing::Test {
protected:
    void SetUp() override { m_folder = qvtest::MakeTempFolder(); }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = m_folder + "/" + name;
        EXPECT_TRUE(qvtest::WriteWholeFile(path, bytes));
        return path;
    }
    std::string m_folder;
};

TEST_F(FileVersionInfoTest, ReportsTheProductVersionNotTheFileVersion) {
    std::vector<uint8_t> notes;
    // A 20-byte note of another name comes first, so the version note is not the first in the
    // segment.
    AppendNote(notes, "GNU", 3, std::vector<uint8_t>(20, 0xAB)); // another note comes first
    AppendNote(notes, kVersionNoteName, kVersionNoteType,
               VersionDescriptor(0x00010002, 0x00030004, 0x00030000, 0x00000011));
    const std::string path = Write("program", MakeElf(notes));

    CFileVersionInfo info;
    ASSERT_TRUE(info.Open(path.c_str()));
    EXPECT_EQ(info.GetVersionText(), "3,0,0,17");
    EXPECT_EQ(info.Translation(), 0x040904B0u);
    VS_FIXEDFILEINFO fixed;
    ASSERT_TRUE(info.GetFixedInfo(fixed));
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00030004u);

    // After Close the text is empty, the translation is 0 and GetFixedInfo fails.
    info.Close();
    EXPECT_EQ(info.GetVersionText(), "");
    EXPECT_EQ(info.Translation(), 0u);
    EXPECT_FALSE(info.GetFixedInfo(fixed));
}

TEST_F(FileVersionInfoTest, ReadsThirtyTwoBitProgramsToo) {
    std::vector<uint8_t> notes;
    AppendNote(notes, kVersionNoteName, kVersionNoteType, VersionDescriptor(0, 0, 0x00020005, 0x00010000));
    CFileVersionInfo info;
    ASSERT_TRUE(info.Open(Write("program32", MakeElf32(notes)).c_str()));
    // The product words 0x00020005 and 0x00010000 give 2, 5, 1, 0.
    EXPECT_EQ(info.GetVersionText(), "2,5,1,0");
}

TEST_F(FileVersionInfoTest, FailsForFilesWithoutAVersionNote) {
    std::vector<uint8_t> otherNote;
    AppendNote(otherNote, "GNU", 1, std::vector<uint8_t>(16, 0));
    std::vector<uint8_t> wrongSignature;
    auto desc = VersionDescriptor(0, 0, 0x00030000, 0x00000011);
    // Flipping the descriptor's first byte breaks dwSignature, the struct's first field.
    desc[0] ^= 0xFF;
    AppendNote(wrongSignature, kVersionNoteName, kVersionNoteType, desc);
    std::vector<uint8_t> good;
    AppendNote(good, kVersionNoteName, kVersionNoteType, VersionDescriptor(0, 0, 0x00030000, 0x00000011));
    std::vector<uint8_t> truncated = MakeElf(good);
    truncated.resize(truncated.size() - 10);
    std::vector<uint8_t> hugeNote = MakeElf(good); // note size claims far more than the file holds
    reinterpret_cast<Elf64_Phdr*>(hugeNote.data() + sizeof(Elf64_Ehdr))->p_filesz = 0x7FFFFFFFFFFFull;
    std::vector<uint8_t> badCount = MakeElf(good);
    reinterpret_cast<Elf64_Ehdr*>(badCount.data())->e_phnum = 0xFFFF;

    // The cases are: no bytes, plain text, another note only, a bad signature, a file cut 10 bytes
    // short, a note size of 0x7FFFFFFFFFFF bytes and 0xFFFF program headers.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"other-note", MakeElf(otherNote)},
        {"wrong-signature", MakeElf(wrongSignature)},
        {"truncated", truncated},
        {"huge-note", hugeNote},
        {"bad-count", badCount},
    };
    for (const auto& [name, bytes] : files) {
        CFileVersionInfo info;
        EXPECT_FALSE(info.Open(Write(name, bytes).c_str())) << name;
        EXPECT_EQ(info.GetVersionText(), "") << name;
    }
}

// The FIFO has no writer, so an open that blocked on it would hang the test. The missing path, the
// folder itself, the empty path and null must all fail.
TEST_F(FileVersionInfoTest, FailsForMissingFilesFoldersAndPipesWithoutWaiting) {
    const std::string fifo = m_folder + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {m_folder + "/missing", m_folder, fifo, std::string()}) {
        CFileVersionInfo info;
        EXPECT_FALSE(info.Open(path.c_str())) << path;
    }
    CFileVersionInfo info;
    EXPECT_FALSE(info.Open(nullptr));
}

// The test binary, read through /proc/self/exe, carries no version note.
TEST(FileVersionInfoPrograms, ATestProgramWithoutTheNoteHasNoVersion) {
    CFileVersionInfo info;
    EXPECT_FALSE(info.Open("/proc/self/exe"));
}

} // namespace
