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

// Pictures that libjpeg decodes over a coefficient buffer for the whole picture (progressive ones,
// and sequential ones whose scans each code one component), at a size whose buffer passes the
// reader's memory limit: 16384 × 16384 with full-size chroma needs 1.5 GiB.
namespace {

// Sets the frame's size and gives every component full-size sampling. libjpeg asks for the
// buffer when decoding starts, before it reads any scan data, so the small picture's scans do.
void Enlarge(std::vector<uint8_t>& jpeg, uint16_t side) {
    for (size_t i = 0; i + 10 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || (jpeg[i + 1] != 0xC0 && jpeg[i + 1] != 0xC2)) continue;
        uint8_t* frame = jpeg.data() + i + 4; // precision, height, width, components
        frame[1] = frame[3] = uint8_t(side >> 8);
        frame[2] = frame[4] = uint8_t(side);
        for (int c = 0; c < frame[5]; ++c)
            frame[7 + 3 * c] = 0x11;
        return;
    }
    FAIL() << "no frame header";
}

std::vector<jpeg_scan_info> OneScanPerComponent() {
    std::vector<jpeg_scan_info> scans(3);
    for (int c = 0; c < 3; ++c) {
        scans[c].comps_in_scan = 1;
        scans[c].component_index[0] = c;
        scans[c].Se = 63;
    }
    return scans;
}

struct MemoryCase {
    const char* name;
    bool progressive;
    bool scanPerComponent;
};

std::ostream& operator<<(std::ostream& os, const MemoryCase& c) {
    return os << c.name;
}

class JpegMemoryLimit : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(JpegMemoryLimit, RefusesWithTheReadersLimitInWords) {
    const MemoryCase& c = GetParam();
    const std::vector<jpeg_scan_info> scans = OneScanPerComponent();
    qvtest::LibjpegOptions o;
    o.progressive = c.progressive;
    if (c.scanPerComponent) o.scans = &scans;
    std::vector<uint8_t> jpeg = qvtest::WriteWithLibjpeg(qvtest::MakeSmoothPicture(16, 16), o);
    Enlarge(jpeg, 16384);
    CxImage image;
    EXPECT_FALSE(DecodeFromMemory(image, jpeg.data(), int32_t(jpeg.size()), FORMAT_JPEG));
    EXPECT_EQ(std::string(image.LastError()),
              "JPEG: the picture needs more memory than the reader allows (1 GiB for a progressive or "
              "multi-scan picture)");
    EXPECT_FALSE(image.HasPixels());
}

const MemoryCase kMemoryCases[] = {
    {"progressive", true, false},
    {"sequential with a scan per component", false, true},
};

INSTANTIATE_TEST_SUITE_P(WholePictureBuffer, JpegMemoryLimit, ::testing::ValuesIn(kMemoryCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
