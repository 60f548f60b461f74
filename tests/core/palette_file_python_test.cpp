/*
 * Writes each Python script into a temporary folder and runs it with python3 through popen,
 * capturing its standard output. Both tests skip when python3 cannot start. One test writes a
 * 20-colour RIFF palette with WritePaletteFile and compares the script's printed count and entry
 * bytes with the expected text. The other has the script write a 40-colour JASC file and reads it
 * back with ReadPaletteFile.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/palette_file.h"
#include "support/test_images.h"

// Palette files checked against a reader and a writer that are not ours: a few lines of Python read
// the RIFF files we write, and write a JASC file the way GIMP exports one (CR LF line ends).
namespace {

bool HavePython() {
    // std::system returns 0 only when the shell ran python3 and the import succeeded; all output
    // is discarded.
    return std::system("python3 -c 'import struct' >/dev/null 2>&1") == 0;
}

std::string RunCommand(const std::string& command) {
    std::string out;
    // Collects the command's whole standard output. If popen fails the result is an empty string,
    // which then fails the caller's comparison.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

// The script asserts that the RIFF length is the file size minus 8, the data chunk length is the
// file size minus 20, and the version is 0x300. It then prints the count and each entry's four
// bytes in file order.
const char* kReadRiff = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[0:4] == b'RIFF' and data[8:16] == b'PAL data', 'magic'
assert struct.unpack('<I', data[4:8])[0] == len(data) - 8, 'riff length'
chunk, version, count = struct.unpack('<IHH', data[16:24])
assert chunk == len(data) - 20 and version == 0x300, 'chunk'
print(count)
for i in range(count):
    print(*data[24 + 4 * i:28 + 4 * i])
)";

const char* kWriteJasc = R"(
import sys
colours = [(i, (i * 7) % 256, 255 - i) for i in range(40)]
lines = ['JASC-PAL', '0100', str(len(colours))] + ['%d %d %d' % c for c in colours]
open(sys.argv[1], 'wb').write(('\r\n'.join(lines) + '\r\n').encode('ascii'))
)";

TEST(PaletteFilePython, RiffWeWriteReadsBackElsewhere) {
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
    const std::string folder = qvtest::MakeTempFolder();
    const std::string script = folder + "/read.py", path = folder + "/ours.pal";
    ASSERT_TRUE(
        qvtest::WriteWholeFile(script, std::vector<uint8_t>(kReadRiff, kReadRiff + strlen(kReadRiff))));
    std::vector<RGBQUAD> table(256);
    std::string expected = "20\n";
    for (int i = 0; i < 20; ++i) {
        // RGBQUAD lists blue, green, red, reserved, so entry 3 is red 3, green 197, blue 33,
        // reserved 0 and must print as "3 197 33 0".
        table[size_t(i)] = RGBQUAD{uint8_t(i * 11), uint8_t(200 - i), uint8_t(i), uint8_t(i % 3)};
        expected += std::to_string(i) + " " + std::to_string(200 - i) + " " + std::to_string(i * 11) + " " +
                    std::to_string(i % 3) + "\n";
    }
    ASSERT_TRUE(qv::WritePaletteFile(path, table.data(), 20));
    EXPECT_EQ(RunCommand("python3 '" + script + "' '" + path + "'"), expected);
    qvtest::RemoveTree(folder);
}

TEST(PaletteFilePython, JascWrittenLikeGimpLoads) {
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
    const std::string folder = qvtest::MakeTempFolder();
    const std::string script = folder + "/write.py", path = folder + "/gimp.pal";
    ASSERT_TRUE(
        qvtest::WriteWholeFile(script, std::vector<uint8_t>(kWriteJasc, kWriteJasc + strlen(kWriteJasc))));
    // The script's exit status is not checked; if it fails, no file exists and the read below
    // fails.
    RunCommand("python3 '" + script + "' '" + path + "'");
    const qv::PaletteReadResult read = qv::ReadPaletteFile(path);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.count, 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(read.colors[size_t(i)].rgbRed, i);
        EXPECT_EQ(read.colors[size_t(i)].rgbGreen, (i * 7) % 256);
        EXPECT_EQ(read.colors[size_t(i)].rgbBlue, 255 - i);
        // JASC lines carry only three numbers, so the fourth byte reads as zero.
        EXPECT_EQ(read.colors[size_t(i)].rgbReserved, 0);
    }
    qvtest::RemoveTree(folder);
}

} // namespace
