#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "imaging/ximage.h"
#include "support/jpeg_encode.h"
#include "support/raster_fixtures.h"
#include "support/test_images.h"

// Progressive files whose decoding work is out of all proportion to their data: many near-empty
// scans over a large picture are refused, while the same scans over real data, and libjpeg's own
// progression, still load.
namespace {

constexpr int32_t kSide = 3072;

// Flat grey: every scan after the first is an end-of-band run of a few bytes.
qvtest::Picture Flat() {
    qvtest::Picture p;
    p.width = p.height = kSide;
    p.pixels.assign(size_t(kSide) * kSide, qvtest::Rgba{128, 128, 128, 255});
    return p;
}

// Grey noise over a gradient: every coefficient carries data, as in a photograph.
qvtest::Picture Noisy() {
    qvtest::Picture p = Flat();
    uint32_t state = 99;
    for (qvtest::Rgba& px : p.pixels) {
        state = state * 1103515245u + 12345u;
        const uint8_t v = uint8_t(state >> 24);
        px = qvtest::Rgba{v, v, v, 255};
    }
    return p;
}

struct BudgetCase {
    const char* name;
    bool noisy;
    bool hundredScans; // else libjpeg's own progression
    bool arithmetic;
    bool loads;
};

class JpegWorkBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(JpegWorkBudget, WorkMustBeCoveredByTheFilesData) {
    const BudgetCase& c = GetParam();
    const std::vector<jpeg_scan_info> script = qvtest::SingleCoefficientScans(1, 36); // 100 scans
    qvtest::LibjpegOptions o;
    o.in = JCS_GRAYSCALE;
    o.progressive = true;
    o.scans = c.hundredScans ? &script : nullptr;
    o.arithmetic = c.arithmetic;
    const std::vector<uint8_t> file = qvtest::WriteWithLibjpeg(c.noisy ? Noisy() : Flat(), o);

    CxImage image;
    const bool loaded = qvtest::DecodeBytes(file, image);
    EXPECT_EQ(loaded, c.loads) << image.LastError() << " (" << file.size() << " bytes)";
    if (c.loads) {
        EXPECT_EQ(image.Width(), kSide);
        EXPECT_EQ(image.Height(), kSide);
    } else {
        EXPECT_FALSE(image.HasPixels());
        EXPECT_STREQ(image.LastError(), "JPEG: more decoding work than the file's data can need");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Progressions, JpegWorkBudget,
    ::testing::Values(BudgetCase{"HundredEmptyScans", false, true, false, false},
                      BudgetCase{"HundredEmptyScansArithmetic", false, true, true, false},
                      BudgetCase{"HundredScansOfRealData", true, true, false, true},
                      BudgetCase{"OwnProgressionOfAFlatPicture", false, false, false, true},
                      BudgetCase{"OwnProgressionArithmetic", false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
