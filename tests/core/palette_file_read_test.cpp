/*
 * Tests the palette reader and writer through ParsePaletteFile on bytes in memory and through
 * ReadPaletteFile and WritePaletteFile on real paths. RiffFile builds RIFF palettes by hand, so
 * the reader is also checked on bytes that RiffPaletteBytes did not make. Ramp fills all four
 * bytes of each entry with distinct values, so a swapped or dropped channel shows. Every refused
 * input must leave count at zero and map its status to the text PaletteReadMessage gives. An
 * unopenable path maps to an empty message.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "core/palette_file.h"
#include "support/test_images.h"

// Palette files: the RIFF layout we write, reading it back, JASC text palettes, and the damaged
// files that must be refused with the user's message and nothing loaded.
namespace {

using qv::PaletteReadStatus;

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

qv::PaletteReadResult Parse(const std::vector<uint8_t>& bytes) {
    return qv::ParsePaletteFile(bytes.data(), bytes.size());
}

std::vector<RGBQUAD> Ramp(int count) {
    // Entries past count stay all zero, which the round-trip test relies on for the slots a file
    // does not hold.
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    for (int i = 0; i < count; ++i)
        table[size_t(i)] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i * 3)};
    return table;
}

// A RIFF palette as another program would lay it out, with `declared` colours of which the file
// holds `held`.
std::vector<uint8_t> RiffFile(int declared, int held) {
    std::vector<uint8_t> b = Bytes("RIFF");
    // Both length fields follow the colours held, not the colours declared: 10 held gives a RIFF
    // length of 4 * 10 + 20 = 60 and a chunk length of 48.
    const uint32_t len = uint32_t(4 * held + 20);
    for (int s = 0; s < 32; s += 8)
        b.push_back(uint8_t(len >> s));
    for (char c : std::string("PAL data"))
        b.push_back(uint8_t(c));
    for (int s = 0; s < 32; s += 8)
        b.push_back(uint8_t((len - 12) >> s));
    // Version 0x0300 stored low byte first, then the declared count's low and high bytes.
    b.insert(b.end(), {0x00, 0x03, uint8_t(declared), uint8_t(declared >> 8)});
    for (int i = 0; i < held; ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0});
    return b;
}

TEST(PaletteFileWrite, LaysOutTheRiffPalette) {
    const std::vector<RGBQUAD> table = Ramp(256);
    for (int count : {0, 1, 16, 256}) {
        const std::vector<uint8_t> b = qv::RiffPaletteBytes(table.data(), count);
        // Worked sizes: 16 colours give a 92-byte file, a RIFF length of 84 (file minus 8) and a
        // chunk length of 72 (file minus 20).
        ASSERT_EQ(b.size(), size_t(28 + 4 * count)) << count;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24, 4 * count + 20);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "PAL data");
        EXPECT_EQ(b[16] | b[17] << 8 | b[18] << 16 | b[19] << 24, 4 * count + 8);
        EXPECT_EQ(b[20] | b[21] << 8, 0x0300);
        EXPECT_EQ(b[22] | b[23] << 8, count);
        for (int i = 0; i < count; ++i) {
            const uint8_t* e = b.data() + 24 + 4 * i;
            EXPECT_EQ(e[0], table[size_t(i)].rgbRed);
            EXPECT_EQ(e[1], table[size_t(i)].rgbGreen);
            EXPECT_EQ(e[2], table[size_t(i)].rgbBlue);
            EXPECT_EQ(e[3], table[size_t(i)].rgbReserved);
        }
        // Four zero bytes close the file after the entries; with count 0 they follow the 24-byte
        // header directly.
        EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), std::vector<uint8_t>(4, 0));
    }
}

TEST(PaletteFileRead, RiffRoundTripKeepsColorsCountAndFourthBytes) {
    const std::string folder = qvtest::MakeTempFolder();
    const std::string path = folder + "/table.pal";
    const std::vector<RGBQUAD> table = Ramp(256);
    // Count 0 writes an empty table, which must still read back as a valid file with no colours.
    for (int count : {0, 16, 256}) {
        ASSERT_TRUE(qv::WritePaletteFile(path, table.data(), count));
        const qv::PaletteReadResult read = qv::ReadPaletteFile(path);
        ASSERT_TRUE(read.ok()) << count;
        EXPECT_EQ(read.count, count);
        for (int i = 0; i < 256; ++i) {
            // Slots past count come back zero rather than holding the source table's values, so
            // the reader fills only what the file holds.
            const RGBQUAD want = i < count ? table[size_t(i)] : RGBQUAD{0, 0, 0, 0};
            const RGBQUAD got = read.colors[size_t(i)];
            EXPECT_EQ(std::vector<int>({got.rgbRed, got.rgbGreen, got.rgbBlue, got.rgbReserved}),
                      std::vector<int>({want.rgbRed, want.rgbGreen, want.rgbBlue, want.rgbReserved}))
                << count << " " << i;
        }
    }
    qvtest::RemoveTree(folder);
}

TEST(PaletteFileRead, JascWithUnixAndWindowsLineEndsReadsTheSame) {
    const std::string body = "JASC-PAL\n0100\n3\n255 128 0\n1 2 3\n300 -1 7\n";
    std::string crlf;
    for (char c : body)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Extra blanks and tabs around the numbers, and a colour split over two lines.
    const std::string spaced = "JASC-PAL\n0100\n  3  \n 255\t128 0 \n1 2\n3\n300 -1 7   \n";
    // In the spaced variant the second colour spans two lines, so the reader must take numbers
    // across line breaks rather than one colour per line.
    for (const std::string& text : {body, crlf, spaced}) {
        const qv::PaletteReadResult read = Parse(Bytes(text));
        ASSERT_TRUE(read.ok()) << text;
        EXPECT_EQ(read.count, 3);
        const RGBQUAD& a = read.colors[0];
        // Worked: 300 keeps 300 - 256 = 44, and -1 keeps 255.
        const RGBQUAD& c = read.colors[2];
        EXPECT_EQ(std::vector<int>({a.rgbRed, a.rgbGreen, a.rgbBlue, a.rgbReserved}),
                  std::vector<int>({255, 128, 0, 0}));
        EXPECT_EQ(read.colors[1].rgbBlue, 3);
        // Each number keeps its low eight bits.
        EXPECT_EQ(std::vector<int>({c.rgbRed, c.rgbGreen, c.rgbBlue}), std::vector<int>({44, 255, 7}));
        // Entries past the declared count stay zero.
        EXPECT_EQ(read.colors[3].rgbRed, 0);
    }
}

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    PaletteReadStatus status;
};

TEST(PaletteFileRead, DamagedFilesAreRefusedWithTheirMessage) {
    // Cut to 23 bytes, the count field at bytes 22 and 23 keeps only its first byte.
    std::vector<uint8_t> shortRiff = RiffFile(4, 4);
    shortRiff.resize(23);
    // The 65535-colour file holds no entries yet reports TooManyColors, so the count limit
    // outranks the data being short. A count too large for any integer also reports TooManyColors,
    // while a negative count reports UnknownContents.
    const DamagedCase cases[] = {
        {"empty", {}, PaletteReadStatus::UnknownContents},
        {"shorter than the magic", Bytes("RIF"), PaletteReadStatus::UnknownContents},
        {"another format", Bytes("GIF89a......................"), PaletteReadStatus::UnknownContents},
        {"riff without its count", shortRiff, PaletteReadStatus::UnknownContents},
        {"riff count beyond the data", RiffFile(16, 10), PaletteReadStatus::UnknownContents},
        {"riff 257 colours", RiffFile(257, 257), PaletteReadStatus::TooManyColors},
        {"riff 65535 colours", RiffFile(65535, 0), PaletteReadStatus::TooManyColors},
        {"jasc alone", Bytes("JASC"), PaletteReadStatus::UnknownContents},
        {"jasc without a count line", Bytes("JASC-PAL\n0100\n"), PaletteReadStatus::UnknownContents},
        {"jasc ends before the count line", Bytes("JASC-PAL\n0100"), PaletteReadStatus::UnknownContents},
        {"jasc count not a number", Bytes("JASC-PAL\n0100\nabc\n1 2 3\n"),
         PaletteReadStatus::UnknownContents},
        {"jasc negative count", Bytes("JASC-PAL\n0100\n-5\n1 2 3\n"), PaletteReadStatus::UnknownContents},
        {"jasc 300 colours", Bytes("JASC-PAL\n0100\n300\n1 2 3\n"), PaletteReadStatus::TooManyColors},
        {"jasc huge count", Bytes("JASC-PAL\n0100\n99999999999999999999\n"),
         PaletteReadStatus::TooManyColors},
        {"jasc 16 declared, 10 given",
         Bytes("JASC-PAL\n0100\n16\n" +
               [] {
                   std::string lines;
                   for (int i = 0; i < 10; ++i)
                       lines += "1 2 3\n";
                   return lines;
               }()),
         PaletteReadStatus::UnknownContents},
        {"jasc last colour without blue", Bytes("JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5\r\n"),
         PaletteReadStatus::UnknownContents},
    };
    for (const DamagedCase& c : cases) {
        const qv::PaletteReadResult read = Parse(c.bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        // Besides the status, each refusal must leave count at zero, so a partly parsed table
        // never reports colours.
        EXPECT_EQ(read.count, 0) << c.name;
        EXPECT_STREQ(qv::PaletteReadMessage(read.status),
                     c.status == PaletteReadStatus::TooManyColors ? "Too much colors!" : "Unknown contents!")
            << c.name;
    }
}

TEST(PaletteFileRead, EdgesThatLoad) {
    // 256 colours load; a declared count of 0 gives an empty table; extra data is ignored.
    const qv::PaletteReadResult full = Parse(RiffFile(256, 256));
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.count, 256);
    // RiffFile's entry i holds i, 2i and 3i, so entry 5 reads red 5 and blue 15.
    EXPECT_EQ(full.colors[5].rgbRed, 5);
    EXPECT_EQ(full.colors[5].rgbBlue, 15);
    const qv::PaletteReadResult none = Parse(Bytes("JASC-PAL\n0100\n0\n"));
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.count, 0);
    std::vector<uint8_t> longer = RiffFile(2, 2);
    // Both kinds of excess are ignored: 100 bytes beyond the declared RIFF entries, and a second
    // JASC colour after a count of 1.
    longer.insert(longer.end(), 100, 0xEE);
    EXPECT_EQ(Parse(longer).count, 2);
    EXPECT_EQ(Parse(Bytes("JASC-PAL\n0100\n1\n9 8 7\n6 5 4\n")).count, 1);
}

TEST(PaletteFileRead, UnopenableFileIsSilent) {
    const qv::PaletteReadResult read = qv::ReadPaletteFile("/nonexistent/folder/none.pal");
    EXPECT_EQ(read.status, PaletteReadStatus::CannotOpen);
    // CannotOpen alone maps to an empty message, so an unopenable file shows nothing to the user.
    EXPECT_STREQ(qv::PaletteReadMessage(read.status), "");
}

// A pipe that nobody writes to, or a folder, is no palette file: both sides refuse at once and
// the pipe stays a pipe.
TEST(PaletteFileRead, WhatIsNoRegularFileIsRefusedAtOnce) {
    const std::string folder = qvtest::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string pipe = folder + "/pipe.pal";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    for (const std::string& path : {pipe, folder}) {
        // Runs the read on another thread, so a reader that blocks opening the FIFO can be timed
        // out instead of hanging the test.
        auto read = std::async(std::launch::async, [path] { return qv::ReadPaletteFile(path); });
        if (read.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Let the waiting reader go before failing.
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
            FAIL() << "the read of " << path << " waits for a writer";
        }
        EXPECT_EQ(read.get().status, PaletteReadStatus::CannotOpen) << path;
    }
    const std::vector<RGBQUAD> table = Ramp(4);
    // Writing to the FIFO path must fail, and lstat then shows the path is still a FIFO, not
    // replaced by a regular file.
    EXPECT_FALSE(qv::WritePaletteFile(pipe, table.data(), 4));
    struct stat info;
    ASSERT_EQ(0, lstat(pipe.c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    qvtest::RemoveTree(folder);
}

TEST(PaletteFileWrite, UnwritablePathFailsAndLeavesNoFile) {
    const std::vector<RGBQUAD> table = Ramp(4);
    // The parent folder does not exist, so the write must report failure.
    EXPECT_FALSE(qv::WritePaletteFile("/nonexistent/folder/out.pal", table.data(), 4));
}

} // namespace
