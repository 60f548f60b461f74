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

// A valid progression of 1 + 63 × components + split scans: one DC scan for all components,
// then each AC coefficient of each component in its own scan, the first `split` of them in two
// steps of successive approximation.
std::vector<jpeg_scan_info> ScanScript(int components, int split) {
    std::vector<jpeg_scan_info> scans;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c)
        dc.component_index[c] = c;
    scans.push_back(dc);
    int splitLeft = split;
    for (int c = 0; c < components; ++c)
        for (int k = 1; k < 64; ++k) {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = c;
            ac.Ss = ac.Se = k;
            if (splitLeft > 0) {
                --splitLeft;
                ac.Al = 1;
                scans.push_back(ac);
                ac.Ah = 1;
                ac.Al = 0;
            }
            scans.push_back(ac);
        }
    return scans;
}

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
    for (size_t i = 0; i + 1 < b.size(); ++i)
        scans += b[i] == 0xFF && b[i + 1] == 0xDA;
    return scans;
}

struct ScanCase {
    const char* name;
    bool grey;
    int split; // -1: libjpeg's own progression
    int wantScans;
    bool loads;
};

class JpegScanLimit : public ::testing::TestWithParam<ScanCase> {};

TEST_P(JpegScanLimit, RefusesFilesWithMoreScansThanAnyRealOne) {
    const ScanCase& c = GetParam();
    const qvtest::Picture picture =
        c.grey ? qvtest::MakeGreyPicture(24, 16) : qvtest::MakeSmoothPicture(24, 16);
    const std::vector<jpeg_scan_info> script = ScanScript(c.grey ? 1 : 3, c.split < 0 ? 0 : c.split);
    const std::vector<uint8_t> file = WriteProgressive(picture, c.grey, c.split < 0 ? nullptr : &script);
    ASSERT_EQ(CountScans(file), c.wantScans);

    CxImage image;
    const bool loaded = qvtest::DecodeBytes(file, image);
    EXPECT_EQ(loaded, c.loads) << image.LastError();
    if (c.loads) {
        EXPECT_EQ(image.Width(), 24);
        EXPECT_LE(qvtest::MaxColourDifference(image, picture), 12);
    } else {
        EXPECT_FALSE(image.HasPixels());
        EXPECT_STREQ(image.LastError(), "JPEG: more than 100 scans");
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, JpegScanLimit,
                         ::testing::Values(ScanCase{"ColourOwnProgression", false, -1, 10, true},
                                           ScanCase{"GreyOwnProgression", true, -1, 6, true},
                                           ScanCase{"GreyAtTheLimit", true, 36, 100, true},
                                           ScanCase{"GreyOnePastTheLimit", true, 37, 101, false},
                                           ScanCase{"GreyAllSplit", true, 63, 127, false},
                                           ScanCase{"ColourEveryCoefficient", false, 0, 190, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
