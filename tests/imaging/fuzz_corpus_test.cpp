#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "support/test_images.h"

namespace {

// Every committed fuzz input (seeds and the reproducers of crashes found and fixed) goes through
// detection and through every reader by number: none may crash, leak or trip a sanitizer.
TEST(FuzzCorpus, EveryInputDecodesOrFailsCleanly) {
    const std::filesystem::path root = std::filesystem::path(QV_SOURCE_DIR) / "fuzz" / "corpus";
    size_t inputs = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().parent_path().filename() == "cmdline") continue;
        const auto bytes = qvtest::ReadWholeFile(entry.path().string());
        if (bytes.empty()) continue;
        ++inputs;
        CxImage detected;
        if (!DecodeFromMemory(detected, bytes.data(), int32_t(bytes.size()), FORMAT_UNKNOWN)) {
            EXPECT_NE(detected.LastError()[0], '\0') << entry.path();
        }
        for (int format = FORMAT_BMP; format <= FORMAT_RAS; ++format) {
            CxImage image;
            if (!DecodeFromMemory(image, bytes.data(), int32_t(bytes.size()), format)) {
                EXPECT_NE(image.LastError()[0], '\0') << entry.path() << " as " << format;
            }
        }
    }
    EXPECT_GT(inputs, 0u);
}

} // namespace
