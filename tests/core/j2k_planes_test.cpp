/*
 * Checks the banded, multi-threaded builder of OpenJPEG component planes against the single-thread
 * builder. Both the plane contents and the final code stream must match. Each picture's reference
 * planes are made once, then compared with planes built at budgets 1, 3 and 8. A stream encoded
 * with serial planes at budget 1 must equal one encoded with parallel planes at budget 8, and it
 * must decode to the right size and component count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/encode.h"
#include "core/j2k_planes.h"
#include "core/writer_oracles_testing.h"
#include "imaging/memory_stream.h"
#include "support/j2k_decode.h"
#include "system/thread_pool.h"
#include "writer_oracle_pictures.h"

namespace {

struct PlaneCase {
    int32_t width, height;
    uint32_t bits;
    uint8_t quality;
};

class J2kPlanes : public ::testing::TestWithParam<PlaneCase> {
protected:
    // TearDown runs even after a failed ASSERT ends the test body early. It restores the default
    // budget and the parallel plane path for later tests.
    void TearDown() override {
        qv::SetThreadBudget(0);
        SetJ2kSerialPlanesForTesting(false);
    }

    // The serial flag is set only for this one encode and cleared before returning. A failed
    // encode yields an empty vector.
    std::vector<uint8_t> Encode(CxImage& image, bool serialPlanes) {
        SetJ2kSerialPlanesForTesting(serialPlanes);
        CxMemoryStream stream;
        const bool ok = EncodeToStream(image, stream, FORMAT_J2K);
        SetJ2kSerialPlanesForTesting(false);
        if (!ok) return {};
        return {stream.Buffer(), stream.Buffer() + stream.Size()};
    }
};

// Compares every header field of both images and each plane's samples as raw memory of w × h
// 32-bit integers. The ASSERT on numcomps stops the test before indexing components that one image
// lacks.
void ExpectSameImage(const opj_image_t& a, const opj_image_t& b) {
    EXPECT_EQ(a.x0, b.x0);
    EXPECT_EQ(a.y0, b.y0);
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.y1, b.y1);
    EXPECT_EQ(a.color_space, b.color_space);
    EXPECT_EQ(a.icc_profile_len, b.icc_profile_len);
    ASSERT_EQ(a.numcomps, b.numcomps);
    for (OPJ_UINT32 c = 0; c < a.numcomps; ++c) {
        const opj_image_comp_t& p = a.comps[c];
        const opj_image_comp_t& q = b.comps[c];
        EXPECT_EQ(p.dx, q.dx);
        EXPECT_EQ(p.dy, q.dy);
        EXPECT_EQ(p.w, q.w);
        EXPECT_EQ(p.h, q.h);
        EXPECT_EQ(p.x0, q.x0);
        EXPECT_EQ(p.y0, q.y0);
        EXPECT_EQ(p.prec, q.prec);
        EXPECT_EQ(p.sgnd, q.sgnd);
        EXPECT_EQ(p.resno_decoded, q.resno_decoded);
        EXPECT_EQ(p.factor, q.factor);
        EXPECT_EQ(p.alpha, q.alpha);
        ASSERT_TRUE(p.data && q.data);
        EXPECT_EQ(std::memcmp(p.data, q.data, size_t(p.w) * p.h * sizeof(OPJ_INT32)), 0) << "plane " << c;
    }
}

// Planes taken uncleared and filled in bands on the core's threads hold what the cleared planes
// filled on one thread hold, at every thread budget, and the code stream is the same bytes.
TEST_P(J2kPlanes, ImageAndCodeStreamAreTheSerialOnes) {
    const PlaneCase c = GetParam();
    CxImage image;
    qvtest::MakeOraclePicture(image, c.width, c.height, c.bits);
    image.SetQuality(c.quality);
    // Every depth other than 24 (1, 4 and 8 here) is treated as one grey component.
    const bool grey = c.bits != 24;

    // The reference planes are built once, shared by all three budgets, and freed with
    // opj_image_destroy after the loop.
    opj_image_t* oracle = MakeJ2kPlanesSerially(image, grey);
    ASSERT_NE(oracle, nullptr);
    for (unsigned threads : {1u, 3u, 8u}) {
        qv::SetThreadBudget(threads);
        opj_image_t* planes = MakeJ2kPlanes(image, grey);
        ASSERT_NE(planes, nullptr);
        ExpectSameImage(*planes, *oracle);
        opj_image_destroy(planes);
    }
    opj_image_destroy(oracle);

    // Different budgets on the two encodes mean the bytes must match across both plane paths and
    // thread counts at once.
    qv::SetThreadBudget(1);
    const std::vector<uint8_t> serial = Encode(image, true);
    ASSERT_FALSE(serial.empty()) << image.LastError();
    qv::SetThreadBudget(8);
    const std::vector<uint8_t> parallel = Encode(image, false);
    EXPECT_EQ(parallel, serial);

    const qvtest::J2kDecoded d = qvtest::DecodeJ2k(parallel);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, uint32_t(c.width));
    EXPECT_EQ(d.height, uint32_t(c.height));
    EXPECT_EQ(d.components.size(), grey ? 1u : 3u);
}

// Bands that end inside the image and one row, grey ramps of every depth, a one-pixel image and
// a budget small enough to need the retry.
INSTANTIATE_TEST_SUITE_P(Pictures, J2kPlanes,
                         ::testing::Values(PlaneCase{640, 480, 24, 60}, PlaneCase{517, 389, 24, 255},
                                           PlaneCase{301, 33, 8, 40}, PlaneCase{99, 65, 4, 100},
                                           PlaneCase{45, 21, 1, 200}, PlaneCase{1, 1, 24, 60},
                                           PlaneCase{1000, 70, 24, 3}));

} // namespace
