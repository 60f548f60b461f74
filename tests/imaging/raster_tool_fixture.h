#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/raster_oracle.h"
#include "support/test_images.h"

namespace qvtest {

// A temporary folder plus the independent tools that write or read the files under test.
class RasterToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_convert = FindProgram("convert");
        ASSERT_FALSE(m_convert.empty()) << "ImageMagick's convert is needed for these tests";
    }
    void TearDown() override { RemoveTree(m_folder); }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // Raw samples of kind "rgb", "rgba" or "gray" (`depth` bits each, big-endian for 16) turned
    // by convert into `output` (for example "ppm:" or "-compress none pgm:"); the file's bytes.
    std::vector<uint8_t> Convert(const std::vector<uint8_t>& raw, const std::string& kind, int width,
                                 int height, int depth, const std::vector<std::string>& options,
                                 const std::string& output) {
        const std::string in = Path("in.raw"), out = Path("out.file");
        EXPECT_TRUE(WriteWholeFile(in, raw));
        std::vector<std::string> args = {"-size", std::to_string(width) + "x" + std::to_string(height),
                                         "-depth", std::to_string(depth)};
        if (depth == 16) args.insert(args.begin(), {"-endian", "MSB"});
        args.push_back(kind + ":" + in);
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(output + out);
        EXPECT_TRUE(RunProgram(m_convert, args)) << output;
        return ReadWholeFile(out);
    }

    // Decodes a file with convert into red-green-blue (or with alpha) bytes, top row first.
    std::vector<uint8_t> DecodeWithConvert(const std::vector<uint8_t>& file, const std::string& inputKind,
                                           bool alpha = false) {
        const std::string in = Path("decode.in"), out = Path("decode.raw");
        EXPECT_TRUE(WriteWholeFile(in, file));
        EXPECT_TRUE(RunProgram(m_convert,
                               {inputKind + in, "-depth", "8", std::string(alpha ? "rgba:" : "rgb:") + out}));
        return ReadWholeFile(out);
    }

    std::string m_folder;
    std::string m_convert;
};

// Red, green, blue bytes of a width x height picture in which every pixel differs.
inline std::vector<uint8_t> DistinctRgb(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgb.push_back(uint8_t(x * 19 + 3));
            rgb.push_back(uint8_t(y * 37 + 128));
            rgb.push_back(uint8_t((x * 7 + y * 11) * 5));
        }
    return rgb;
}

inline std::vector<uint8_t> GreyToRgb(const std::vector<uint8_t>& grey) {
    std::vector<uint8_t> rgb;
    for (uint8_t v : grey)
        rgb.insert(rgb.end(), {v, v, v});
    return rgb;
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A decode that must fail: false, an error text, and no pixels in the image.
inline void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& what, int format = 0) {
    CxImage image;
    MakeGradient24(image, 3, 2);
    EXPECT_FALSE(DecodeBytes(bytes, image, format)) << what;
    EXPECT_STRNE(image.LastError(), "") << what;
    EXPECT_EQ(image.Width(), 3) << what << ": a failed load must leave the image";
}

} // namespace qvtest
