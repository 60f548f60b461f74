/*
 * Makes each writer fail at its first, second, middle and final write, and checks that it returns
 * false with a "cannot write" error.
 */
#include <gtest/gtest.h>

#include <string>

#include "imaging/codec_table.h"
#include "raster_write_sources.h"
#include "support/recording_stream.h"
#include "support/test_images.h"

namespace {

// A full disk at any write makes the PGX, PNM and Sun raster writers fail with an error text.
TEST(RasterWriteFailure, ShortWritesFail) {
    const struct {
        int format;
        const char* source;
    } cases[] = {{FORMAT_PGX, "grey8"},       {FORMAT_PNM, "grey8"}, {FORMAT_PNM, "rgb24"},
                 {FORMAT_PNM, "blackwhite1"}, {FORMAT_RAS, "rgb24"}, {FORMAT_RAS, "colour4"}};
    for (const auto& c : cases) {
        CxImage image;
        qvtest::MakeWriterSource(c.source, image);
        qvtest::RecordingStream whole;
        ASSERT_TRUE(qv::WriteKitFormat(image, whole, c.format)) << image.LastError();
        // A full run records how many writes the format needs; with `good` set to writes - 1, only
        // the final write fails.
        const size_t writes = whole.Writes().size();
        for (size_t good : {size_t(0), size_t(1), writes / 2, writes - 1}) {
            // A fresh image and stream are made for each failure point, so nothing from an earlier
            // failed write carries over.
            CxImage again;
            qvtest::MakeWriterSource(c.source, again);
            qvtest::RecordingStream stream;
            stream.FailAfter(good, 1);
            EXPECT_FALSE(qv::WriteKitFormat(again, stream, c.format))
                << c.format << " " << c.source << " " << good;
            EXPECT_NE(std::string(again.LastError()).find("cannot write"), std::string::npos)
                << again.LastError();
        }
    }
}

} // namespace
