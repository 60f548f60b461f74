#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/palette_file.h"
#include "support/test_images.h"

namespace {

// The committed palette fuzz inputs: each one reads or is refused with a message, and whatever
// reads comes back unchanged through the RIFF palette we write.
TEST(PaletteCorpus, EveryInputReadsOrIsRefused) {
    const std::filesystem::path root = std::filesystem::path(QV_SOURCE_DIR) / "fuzz" / "corpus" / "palette";
    size_t inputs = 0, read = 0;
    for (auto& entry : std::filesystem::directory_iterator(root)) {
        const std::vector<uint8_t> bytes = qvtest::ReadWholeFile(entry.path().string());
        const qv::PaletteReadResult result = qv::ParsePaletteFile(bytes.data(), bytes.size());
        ++inputs;
        if (!result.ok()) {
            EXPECT_NE(*qv::PaletteReadMessage(result.status), '\0') << entry.path();
            continue;
        }
        ++read;
        ASSERT_LE(result.count, 256) << entry.path();
        const std::vector<uint8_t> written = qv::RiffPaletteBytes(result.colors.data(), result.count);
        const qv::PaletteReadResult again = qv::ParsePaletteFile(written.data(), written.size());
        ASSERT_TRUE(again.ok()) << entry.path();
        EXPECT_EQ(again.count, result.count) << entry.path();
        EXPECT_EQ(std::memcmp(again.colors.data(), result.colors.data(), sizeof(RGBQUAD) * 256), 0)
            << entry.path();
    }
    EXPECT_GT(inputs, 0u);
    EXPECT_GT(read, 0u);
}

} // namespace
