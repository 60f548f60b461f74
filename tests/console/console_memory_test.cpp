#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console_fixtures.h"
#include "support/sanitizers.h"
#include "support/test_images.h"

// A conversion that runs out of memory names the cause on standard error with the system's text,
// as a full disk is named, while standard output keeps its lines.
namespace {

using qvconsole_test::ProgramRun;

constexpr int kSide = 4000; // 48 MB of pixels
constexpr uint64_t kMiB = uint64_t(1) << 20;

struct MemoryCase {
    const char* name;
    bool palette; // the input an 8-bit picture, which JPEG needs raised to 24 bits
    uint64_t addressSpace;
    const char* output;
    const char* stdoutLine; // the line that reports the failing step
    const char* stderrName; // the file the reason is given for
};

class ConsoleMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(ConsoleMemory, ALackOfMemoryIsNamedOnStandardError) {
#ifdef QV_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator reserves its own address space";
#else
    const MemoryCase& c = GetParam();
    const std::string folder = qvtest::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    std::string input = "in.ppm";
    if (c.palette) {
        CxImage picture(FORMAT_UNKNOWN);
        qvtest::MakePaletteImage(picture, kSide, kSide, 8);
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        ASSERT_TRUE(qvtest::WriteKitBytes(picture, bytes, size, FORMAT_BMP));
        input = "in.bmp";
        ASSERT_TRUE(qvtest::WriteWholeFile(folder + "/" + input, std::vector<uint8_t>(bytes, bytes + size)));
        std::free(bytes);
    } else {
        ASSERT_TRUE(qvtest::WriteWholeFile(folder + "/" + input, qvconsole_test::MakePpm(kSide, kSide)));
    }
    const ProgramRun run = qvconsole_test::RunProgramInAddressSpace(
        c.addressSpace, QV_CONSOLE_PATH, "QvConsole", {"/i:" + input, std::string("/o:") + c.output}, folder);
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.out.find(c.stdoutLine), std::string::npos) << run.out;
    EXPECT_EQ(run.err, std::string(c.stderrName) + ": " + std::strerror(ENOMEM) + "\n");
    EXPECT_EQ(std::string(std::strerror(ENOMEM)), "Cannot allocate memory");
    qvtest::RemoveTree(folder);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ConsoleMemory,
    ::testing::Values(
        // Too little for the picture itself.
        MemoryCase{"Reading", false, 40 * kMiB, "jpg", "Lese in.ppm... FEHLGESCHLAGEN!!\n", "in.ppm"},
        // The picture fits; JPEG 2000's coder needs several times its size.
        MemoryCase{"WritingJpeg2000", false, 110 * kMiB, "j2k", "Schreibe in.j2k... FEHLGESCHLAGEN!!\n",
                   "in.j2k"},
        // 16 MB of indices (and the file read whole) fit, 48 MB more for their colours do not.
        MemoryCase{"RaisingForJpeg", true, 64 * kMiB, "jpg", "Schreibe in.jpg... FEHLGESCHLAGEN!!\n",
                   "in.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
