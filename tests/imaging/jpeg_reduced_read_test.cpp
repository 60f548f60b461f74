/*
 * Each file is read through qv::ReadJpegReduced over a memory stream, with a callback that reports
 * the size the caller needs. The result is Done, Whole or Failed. For Done, the picture must equal
 * libjpeg's own decode at the expected denominator byte for byte, row by row, and the full size
 * must be the file's. CMYK files must come back as Whole, and damaged files or files with too many
 * scans as Failed.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "imaging/jpeg_reduced.h"
#include "imaging/memory_stream.h"
#include "support/jpeg_encode.h"
#include "support/raster_fixtures.h"

// The reduced-scale JPEG decode: the scale it picks for the size its caller needs, its pixels
// against libjpeg's own scaled decode, and the files it leaves to the whole decode or refuses.
namespace {

// libjpeg's output picture. A default Oracle, 0 × 0 and empty, is what a failed decode returns.
struct Oracle {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr; // top-down rows
};

// pub comes first, so the pointer libjpeg holds in c->err can be cast to the whole struct to reach
// the jump target in back.
struct OracleError {
    jpeg_error_mgr pub;
    jmp_buf back;
};

// libjpeg itself at 1/denominator with the fast DCT, as blue-green-red rows.
Oracle DecodeScaledWithLibjpeg(const std::vector<uint8_t>& file, unsigned denominator) {
    Oracle out;
    jpeg_decompress_struct cinfo;
    OracleError err;
    cinfo.err = jpeg_std_error(&err.pub);
    // libjpeg's error_exit must not return, so it jumps back to the setjmp below. The lambda
    // captures nothing, which lets it convert to the plain function pointer libjpeg wants.
    err.pub.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<OracleError*>(c->err)->back, 1);
    };
    // setjmp returns nonzero only when reached through the longjmp. The decoder is then destroyed
    // and an empty Oracle comes back, so the size assertions in the test fail instead of the
    // process crashing.
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&cinfo);
        return Oracle{};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), (unsigned long)file.size());
    jpeg_read_header(&cinfo, TRUE);
    // JCS_EXT_BGR makes libjpeg-turbo emit blue-green-red bytes, the order CxImage rows are
    // compared in below.
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.scale_num = 1;
    cinfo.scale_denom = denominator;
    cinfo.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.bgr.resize(size_t(out.width) * size_t(out.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Points at the oracle row for the current output scanline. jpeg_read_scanlines advances
        // output_scanline, which ends the loop.
        JSAMPROW row = &out.bgr[size_t(cinfo.output_scanline) * size_t(out.width) * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// The callback hands the needed size to the reader through w and h. fullWidth and fullHeight
// receive the file's own size.
qv::ReducedJpeg Read(const std::vector<uint8_t>& file, int needWidth, int needHeight, CxImage& picture,
                     int32_t& fullWidth, int32_t& fullHeight) {
    CxMemoryStream stream(file.data(), int32_t(file.size()));
    return qv::ReadJpegReduced(
        stream,
        [needWidth, needHeight](int& w, int& h) {
            w = needWidth;
            h = needHeight;
        },
        picture, fullWidth, fullHeight);
}

struct ScaleCase {
    int width, height, needWidth, needHeight;
    unsigned denominator;
};

TEST(JpegReduced, SmallestScaleThatHoldsTheNeededSizeWithLibjpegsPixels) {
    // Each case gives the picture size, the needed size and the denominator libjpeg must be given
    // to match. libjpeg rounds scaled sizes up: 800 x 600 at 1/8 is 100 x 75, which holds 94 x 70,
    // but a need of 101 wide falls back to 1/4, or 200 x 150.
    const ScaleCase cases[] = {
        {800, 600, 94, 70, 8}, // 100 x 75
        {800, 600, 101, 70, 4}, {800, 600, 800, 600, 1},
        {801, 9, 94, 3, 4},  // 9 rows: 1/8 keeps 2, 1/4 keeps 3
        {50, 40, 94, 75, 1}, // a small picture is never scaled
    };
    for (const ScaleCase& c : cases) {
        const std::vector<uint8_t> file =
            qvtest::WriteWithLibjpeg(qvtest::MakeSmoothPicture(c.width, c.height), qvtest::LibjpegOptions{});
        CxImage picture;
        int32_t fullWidth = 0, fullHeight = 0;
        ASSERT_EQ(Read(file, c.needWidth, c.needHeight, picture, fullWidth, fullHeight),
                  qv::ReducedJpeg::Done);
        // The full size reported is the file's, never the scaled one.
        EXPECT_EQ(fullWidth, c.width);
        EXPECT_EQ(fullHeight, c.height);
        const Oracle oracle = DecodeScaledWithLibjpeg(file, c.denominator);
        ASSERT_EQ(picture.Width(), oracle.width) << c.width << "x" << c.height << " need " << c.needWidth;
        ASSERT_EQ(picture.Height(), oracle.height);
        for (int y = 0; y < oracle.height; ++y) {
            const uint8_t* row = picture.PixelRowAt(picture.Height() - 1 - y); // stored bottom-up
            // Only width × 3 bytes of each row are compared, so any padding the image keeps at a
            // row's end is left out.
            ASSERT_EQ(std::vector<uint8_t>(row, row + oracle.width * 3),
                      std::vector<uint8_t>(&oracle.bgr[size_t(y) * oracle.width * 3],
                                           &oracle.bgr[size_t(y + 1) * oracle.width * 3]))
                << "row " << y;
        }
    }
}

TEST(JpegReduced, CmykIsLeftToTheWholeDecodeAndDamageIsRefused) {
    qvtest::LibjpegOptions cmyk;
    cmyk.in = JCS_CMYK;
    CxImage picture;
    int32_t w = 0, h = 0;
    // A four-component file is declined with Whole, leaving it to the full decoder.
    EXPECT_EQ(Read(qvtest::WriteWithLibjpeg(qvtest::MakeSmoothPicture(64, 48), cmyk), 10, 10, picture, w, h),
              qv::ReducedJpeg::Whole);

    std::vector<uint8_t> cut =
        qvtest::WriteWithLibjpeg(qvtest::MakeSmoothPicture(64, 48), qvtest::LibjpegOptions{});
    // Half the file stops inside the scan data, so the read must fail and leave no pixels.
    cut.resize(cut.size() / 2);
    EXPECT_EQ(Read(cut, 10, 10, picture, w, h), qv::ReducedJpeg::Failed);
    EXPECT_FALSE(picture.HasPixels());
    // A start-of-image marker followed by an APP0 segment whose length is zero. No segment can
    // have that length, since the length counts its own two bytes.
    EXPECT_EQ(Read({0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, 10, 10, picture, w, h), qv::ReducedJpeg::Failed);
}

TEST(JpegReduced, MoreScansThanTheWholeDecodeTakesAreRefused) {
    // Every AC coefficient of the three components in a scan of its own: 190 scans.
    std::vector<jpeg_scan_info> scans;
    // One DC scan over all three components (Ss and Se stay 0 from the value-initialisation),
    // followed by 3 × 63 single-coefficient AC scans.
    jpeg_scan_info dc{};
    dc.comps_in_scan = 3;
    for (int c = 0; c < 3; ++c)
        dc.component_index[c] = c;
    scans.push_back(dc);
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k) {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = c;
            ac.Ss = ac.Se = k;
            scans.push_back(ac);
        }
    qvtest::LibjpegOptions o;
    o.progressive = true;
    o.scans = &scans;
    CxImage picture;
    int32_t w = 0, h = 0;
    EXPECT_EQ(Read(qvtest::WriteWithLibjpeg(qvtest::MakeSmoothPicture(24, 16), o), 10, 10, picture, w, h),
              qv::ReducedJpeg::Failed);
    // The reduced read refuses with the same text the whole decode gives.
    EXPECT_STREQ(picture.LastError(), "JPEG: more than 100 scans");
}

} // namespace
