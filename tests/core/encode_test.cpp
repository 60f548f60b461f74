/*
 * Tests the encoding entry points EncodeToStream, EncodeToMemory, DecodeFromMemory and SaveToFile,
 * together with the image's CheckEncodable. The failure cases check three things: nothing is
 * written, the image's error text names the cause, and caller arguments are left as they were. For
 * the formats the kit writes, the bytes must match qv::WriteKitFormat exactly. SaveToFile must
 * replace a file only on success, keep its permission bits and leave no stray entries in the
 * folder. Death tests run in forked children and cap the address space there, so that running out
 * of memory is reported with the system's ENOMEM text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/encode.h"
#include "imaging/codec_table.h"
#include "imaging/memory_stream.h"
#include "support/address_space.h"
#include "support/sanitizers.h"
#include "support/test_images.h"

namespace {

// Each of these format numbers fails with the same fixed text and leaves the stream at zero bytes.
TEST(EncodeToStream, UnknownFormatsFailAndWriteNothing) {
    for (int format : {0, 14, -1, 99}) {
        CxImage image;
        qvtest::MakeGradient24(image, 8, 8);
        CxMemoryStream stream;
        EXPECT_FALSE(EncodeToStream(image, stream, format)) << format;
        EXPECT_STREQ(image.LastError(), "Encode: Unknown format");
        EXPECT_EQ(stream.Size(), 0);
    }
}

// The loop assumes FORMAT_BMP through FORMAT_RAS bound a run of writer formats. An image with no
// pixels must fail in each of them with the null-image text and write nothing.
TEST(EncodeToStream, EmptyImageIsRefusedByEveryWriter) {
    for (int format = FORMAT_BMP; format <= FORMAT_RAS; ++format) {
        CxImage image;
        CxMemoryStream stream;
        EXPECT_FALSE(EncodeToStream(image, stream, format)) << format;
        EXPECT_STREQ(image.LastError(), "null image!!!") << format;
        EXPECT_EQ(stream.Size(), 0);
    }
}

// Every format the kit writes goes through the kit's own entry, byte for byte.
TEST(EncodeToStream, KitFormatsAreTheKitsWriters) {
    // The same 12 x 9 image goes through both paths for each listed format; the sizes must match
    // before the contents are compared.
    for (int format :
         {FORMAT_BMP, FORMAT_TIFF, FORMAT_TGA, FORMAT_PCX, FORMAT_JP2, FORMAT_JPC, FORMAT_PNM, FORMAT_RAS}) {
        CxImage image;
        qvtest::MakeGradient24(image, 12, 9);
        CxMemoryStream viaCore;
        CxMemoryStream viaKit;
        ASSERT_TRUE(EncodeToStream(image, viaCore, format)) << format << image.LastError();
        ASSERT_TRUE(qv::WriteKitFormat(image, viaKit, format)) << format << image.LastError();
        ASSERT_EQ(viaCore.Size(), viaKit.Size()) << format;
        // The sizes are already equal, so comparing viaKit.Size() bytes covers both buffers whole.
        EXPECT_EQ(std::memcmp(viaCore.Buffer(), viaKit.Buffer(), size_t(viaKit.Size())), 0) << format;
    }
}

// An encode that succeeds must not clear or replace error text set before it.
TEST(EncodeToStream, SuccessLeavesTheErrorTextAlone) {
    CxImage image;
    qvtest::MakeGradient24(image, 8, 8);
    image.SetLastError("earlier text");
    CxMemoryStream stream;
    ASSERT_TRUE(EncodeToStream(image, stream, FORMAT_JPEG));
    EXPECT_STREQ(image.LastError(), "earlier text");
}

// CheckEncodable returns true when something is missing and names it in the error text. With both
// missing, the stream is reported first; the 2 x 2 image with a stream returns false.
TEST(CheckEncodable, NamesTheMissingPiece) {
    CxImage empty;
    EXPECT_TRUE(empty.CheckEncodable(nullptr));
    EXPECT_STREQ(empty.LastError(), "null file handler");
    CxMemoryStream stream;
    EXPECT_TRUE(empty.CheckEncodable(&stream));
    EXPECT_STREQ(empty.LastError(), "null image!!!");
    CxImage image;
    qvtest::MakeGradient24(image, 2, 2);
    EXPECT_FALSE(image.CheckEncodable(&stream));
}

// On success the buffer is allocated for the caller, who releases it with std::free. A JPEG must
// begin with FF D8 and end with FF D9, so the size has to cover the whole stream.
TEST(EncodeToMemory, HandsTheBufferToTheCaller) {
    CxImage image;
    qvtest::MakeGradient24(image, 40, 30);
    uint8_t* buffer = nullptr;
    // A negative start value shows that the size is written on success.
    int32_t size = -7;
    ASSERT_TRUE(EncodeToMemory(image, buffer, size, FORMAT_JPEG));
    ASSERT_NE(buffer, nullptr);
    EXPECT_GT(size, 100);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0xD8);
    EXPECT_EQ(buffer[size - 2], 0xFF);
    EXPECT_EQ(buffer[size - 1], 0xD9);
    std::free(buffer);
}

// A buffer that is not null on entry is refused, and neither the pointer nor the size changes.
TEST(EncodeToMemory, RefusesANonNullPointerAndLeavesItsArguments) {
    CxImage image;
    qvtest::MakeGradient24(image, 4, 4);
    uint8_t marker = 0;
    uint8_t* buffer = &marker;
    int32_t size = 123;
    EXPECT_FALSE(EncodeToMemory(image, buffer, size, FORMAT_JPEG));
    EXPECT_EQ(buffer, &marker);
    EXPECT_EQ(size, 123);
}

// When the writer itself refuses, the pointer stays null, the size keeps its value and the
// writer's own text reaches the image.
TEST(EncodeToMemory, FailureLeavesPointerNullAndSizeUntouched) {
    CxImage image;
    qvtest::MakePaletteImage(image, 4, 4, 8); // not a grey ramp: the JPEG writer refuses it
    uint8_t* buffer = nullptr;
    int32_t size = 55;
    EXPECT_FALSE(EncodeToMemory(image, buffer, size, FORMAT_JPEG));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 55);
    EXPECT_STREQ(image.LastError(), "JPEG can save only RGB or GreyScale images");
}

// Sixty-four bytes of 0x5A with FORMAT_UNKNOWN must fail with some error text; the input is then
// compared against a copy taken beforehand.
TEST(DecodeFromMemory, NeverChangesTheCallersBuffer) {
    std::vector<uint8_t> junk(64, 0x5A);
    const auto copy = junk;
    CxImage image;
    EXPECT_FALSE(DecodeFromMemory(image, junk.data(), int32_t(junk.size()), FORMAT_UNKNOWN));
    EXPECT_NE(image.LastError()[0], '\0');
    EXPECT_EQ(junk, copy);
}

// Gives each test a fresh temporary folder, removed afterwards. EntriesInFolder lets a test see
// whether a save left anything extra behind.
class SaveToFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = qvtest::MakeTempFolder(); }
    void TearDown() override { qvtest::RemoveTree(m_dir); }
    size_t EntriesInFolder() const {
        size_t n = 0;
        // directory_entry::exists follows symlinks, so a dangling link counts as zero.
        for (auto& e : std::filesystem::directory_iterator(m_dir))
            n += e.exists();
        return n;
    }
    std::string m_dir;
};

// The palette image is one that JPEG refuses; the eight bytes written beforehand must survive
// untouched.
TEST_F(SaveToFileTest, FailedSaveLeavesTheExistingFileAsItWas) {
    const std::string path = m_dir + "/keep.jpg";
    const std::vector<uint8_t> original = {'o', 'l', 'd', ' ', 'd', 'a', 't', 'a'};
    ASSERT_TRUE(qvtest::WriteWholeFile(path, original));
    CxImage image;
    qvtest::MakePaletteImage(image, 16, 16, 8);
    EXPECT_FALSE(SaveToFile(image, path.c_str(), FORMAT_JPEG));
    EXPECT_EQ(qvtest::ReadWholeFile(path), original);
    EXPECT_EQ(EntriesInFolder(), 1u); // no temporary left behind
}

// An image without pixels must produce neither the target file nor a temporary one.
TEST_F(SaveToFileTest, FailedSaveCreatesNoFile) {
    const std::string path = m_dir + "/new.jpg";
    CxImage image;
    EXPECT_FALSE(SaveToFile(image, path.c_str(), FORMAT_JPEG)); // no pixels
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(EntriesInFolder(), 0u);
}

// The mode is set to 0640 before the save and must still be 0640 after the file is replaced with
// JPEG bytes.
TEST_F(SaveToFileTest, SuccessfulSaveReplacesTheFileAndKeepsItsMode) {
    const std::string path = m_dir + "/out.jpg";
    ASSERT_TRUE(qvtest::WriteWholeFile(path, {'x'}));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    CxImage image;
    qvtest::MakeGradient24(image, 32, 16);
    ASSERT_TRUE(SaveToFile(image, path.c_str(), FORMAT_JPEG));
    const auto bytes = qvtest::ReadWholeFile(path);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// Each case must replace "before" with exactly strerror of its errno: a missing parent folder and
// an empty path give ENOENT, and the folder itself gives EISDIR.
TEST_F(SaveToFileTest, UnopenablePathFailsWithTheSystemsReason) {
    CxImage image;
    qvtest::MakeGradient24(image, 4, 4);
    image.SetLastError("before");
    const std::pair<std::string, int> cases[] = {
        {m_dir + "/missing/dir/x.jpg", ENOENT}, {m_dir, EISDIR}, {std::string(), ENOENT}};
    for (const auto& [path, error] : cases) {
        EXPECT_FALSE(SaveToFile(image, path.c_str(), FORMAT_JPEG)) << path;
        EXPECT_STREQ(image.LastError(), std::strerror(error)) << path;
    }
}

// What the programs show when memory runs out (QvMain's box, the wizard's log) is the image's
// error text: it names the lack with the system's text, whichever writer or reader met it.
TEST(EncodeMemoryDeathTest, ALackOfMemoryIsNamedWithTheSystemsText) {
#ifdef QV_TEST_SANITIZED
    // Skips this test in sanitized builds.
    GTEST_SKIP() << "the sanitizer's allocator reserves its own address space";
#else
    // The fast style forks and runs each block in the child, so the address-space cap there never
    // reaches the parent.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Returns 0 when the step failed with the system's text for ENOMEM, else 1.
    const auto named = [](const CxImage& image) {
        // strcmp gives 0 only when the error text equals ENOMEM's text.
        return std::strcmp(image.LastError(), std::strerror(ENOMEM));
    };
    // The 3000 x 3000 image is made before the 16 << 20 cap, so only the J2K encoder's own
    // allocations meet the limit. The child exits with 0 only on a failed encode that is named by
    // ENOMEM's text.
    EXPECT_EXIT(
        {
            CxImage image;
            qvtest::MakeGradient24(image, 3000, 3000);
            qvtest::CapAddressSpaceAbove(size_t(16) << 20);
            uint8_t* bytes = nullptr;
            int32_t size = 0;
            const bool encoded = EncodeToMemory(image, bytes, size, FORMAT_J2K);
            std::_Exit(!encoded && named(image) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // A BMP is encoded before any cap, and exit code 2 marks that step failing. The pixels are
    // then freed and the tighter 8 << 20 cap applied, so the decoder's own allocation meets the
    // limit.
    EXPECT_EXIT(
        {
            CxImage image;
            qvtest::MakeGradient24(image, 3000, 3000);
            uint8_t* bytes = nullptr;
            int32_t size = 0;
            if (!EncodeToMemory(image, bytes, size, FORMAT_BMP)) std::_Exit(2);
            image.FreeData();
            qvtest::CapAddressSpaceAbove(size_t(8) << 20);
            CxImage decoded;
            const bool read = DecodeFromMemory(decoded, bytes, size, FORMAT_BMP);
            std::_Exit(!read && named(decoded) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
