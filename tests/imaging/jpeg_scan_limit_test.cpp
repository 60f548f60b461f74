/*
 * Tests the decoder's limit on the number of progressive scans. Each case writes a 24 x 16 picture
 * with libjpeg, using either its own progression or a script from SingleCoefficientScans. It
 * confirms the scan count by counting markers in the bytes. Files with up to 100 scans must load
 * close to the picture, while files with more must fail with no pixels and the scan-limit text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "imaging/ximage.h"
#include "support/jpeg_encode.h"
#include "support/raster_fixtures.h"
#include "support/test_images.h"

// Progressive files whose number of scans grows while the picture does not.
namespace {

// Writes the picture with libjpeg itself, with the given scan script (none: libjpeg's own
// progression).
std::vector<uint8_t> WriteProgressive(const qvtest::Picture& p, bool grey,
                                      const std::vector<jpeg_scan_info>* script) {
    qvtest::LibjpegOptions o;
    o.in = grey ? JCS_GRAYSCALE : JCS_RGB;
    o.progressive = true;
    o.scans = script;
    return qvtest::WriteWithLibjpeg(p, o);
}

// Start-of-scan markers in the file, counted from its bytes.
int CountScans(const std::vector<uint8_t>& b) {
    int scans = 0;
    // Counts FF DA pairs. Inside entropy-coded data a 0xFF byte is always followed by a stuffed
    // 0x00, so picture data cannot add to the count.
    for (size_t i = 0; i + 1 < b.size(); ++i)
        scans += b[i] == 0xFF && b[i + 1] == 0xDA;
    return scans;
}

struct ScanCase {
    const char* name;
    bool grey;
    int split; // -1: libjpeg's own progression
    // For grey, the cases give 64 + split scans: split 36 gives 100, and 37 gives 101.
    int wantScans;
    bool loads;
};

class JpegScanLimit : public ::testing::TestWithParam<ScanCase> {};

TEST_P(JpegScanLimit, RefusesFilesWithMoreScansThanAnyRealOne) {
    const ScanCase& c = GetParam();
    const qvtest::Picture picture =
        c.grey ? qvtest::MakeGreyPicture(24, 16) : qvtest::MakeSmoothPicture(24, 16);
    const std::vector<jpeg_scan_info> script =
        qvtest::SingleCoefficientScans(c.grey ? 1 : 3, c.split < 0 ? 0 : c.split);
    const std::vector<uint8_t> file = WriteProgressive(picture, c.grey, c.split < 0 ? nullptr : &script);
    // ASSERT makes sure the file has the intended scan count before the decode result is judged,
    // so a change in the writer cannot pass unnoticed.
    ASSERT_EQ(CountScans(file), c.wantScans);

    CxImage image;
    const bool loaded = qvtest::DecodeBytes(file, image);
    EXPECT_EQ(loaded, c.loads) << image.LastError();
    if (c.loads) {
        EXPECT_EQ(image.Width(), 24);
        // A tolerance of 12 levels allows for the lossy coding of the round trip.
        EXPECT_LE(qvtest::MaxColorDifference(image, picture), 12);
    } else {
        EXPECT_FALSE(image.HasPixels());
        EXPECT_STREQ(image.LastError(), "JPEG: more than 100 scans");
    }
}

// GreyAtTheLimit and GreyOnePastTheLimit bracket the 100-scan limit, and libjpeg's own
// progressions (10 and 6 scans) must always load.
INSTANTIATE_TEST_SUITE_P(Scans, JpegScanLimit,
                         ::testing::Values(ScanCase{"ColourOwnProgression", false, -1, 10, true},
                                           ScanCase{"GreyOwnProgression", true, -1, 6, true},
                                           ScanCase{"GreyAtTheLimit", true, 36, 100, true},
                                           ScanCase{"GreyOnePastTheLimit", true, 37, 101, false},
                                           ScanCase{"GreyAllSplit", true, 63, 127, false},
                                           ScanCase{"ColourEveryCoefficient", false, 0, 190, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
