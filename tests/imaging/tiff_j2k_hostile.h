#pragma once

// Shared checks for the hostile-file tables of the TIFF and JPEG 2000 readers.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "support/test_images.h"

namespace hostile {

struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// Copies of a file cut at several places, from inside the header to just before the end.
inline void AddTruncations(std::vector<Case>& cases, const std::string& name,
                           const std::vector<uint8_t>& file, size_t lastCut) {
    const size_t n = file.size();
    for (size_t cut : {size_t(2), size_t(8), size_t(16), size_t(40), n / 4, n / 2, 3 * n / 4, n - lastCut}) {
        if (cut == 0 || cut >= n) continue;
        cases.push_back({name + " cut at " + std::to_string(cut),
                         std::vector<uint8_t>(file.begin(), file.begin() + long(cut))});
    }
}

inline long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The file must fail to load with an error text, leaving the image it was loaded into as it was.
inline void ExpectCleanFailure(const Case& c, int format) {
    CxImage image;
    qvtest::MakeGradient24(image, 5, 4);
    const RGBQUAD before = image.PixelColourAt(3, 2);
    EXPECT_FALSE(DecodeFromMemory(image, c.bytes.data(), int32_t(c.bytes.size()), format)) << c.name;
    EXPECT_STRNE(image.LastError(), "") << c.name;
    ASSERT_EQ(image.Width(), 5) << c.name;
    EXPECT_EQ(RgbQuadToU32(image.PixelColourAt(3, 2)), RgbQuadToU32(before)) << c.name;
}

} // namespace hostile
