#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "system/version_note.h"

namespace {

// The note every program carries, byte for byte: the build writes it from this layout and the
// version reader reads it with the same, so the bytes are written out here by hand.
TEST(VersionNote, LaysOutTheNoteAsTheProgramFileCarriesIt) {
    const qv::VersionNote note = qv::MakeVersionNote(0x00030000, 0x00000011);
    uint32_t translation = 0; // language 0x0409, then code page 0x04B0
    const uint16_t halves[2] = {0x0409, 0x04B0};
    std::memcpy(&translation, halves, sizeof(halves));
    const std::vector<uint32_t> words = {
        8,
        56,
        1, // name size, descriptor size, type
        0,
        0, // the name, compared below
        0xFEEF04BD,
        0x00010000,
        0x00030000,
        0x00000011,
        0x00030000,
        0x00000011,
        0x3F,
        0,
        0,
        1,
        0,
        0,
        0, // mask, flags, system, application,
           // subtype, date
        translation,
    };
    ASSERT_EQ(sizeof(note), words.size() * 4);
    std::vector<uint32_t> got(words.size());
    std::memcpy(got.data(), &note, sizeof(note));
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&note) + 12, "QORVANE", 8), 0);
    got[3] = got[4] = 0;
    EXPECT_EQ(got, words);
}

} // namespace
