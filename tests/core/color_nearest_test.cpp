/*
 * Checks that NearestColorSearch returns the same index as LinearNearestIndex, the brute-force
 * reference, on hand-built worst-case palettes, on a fixed set of probe colours and on every pixel
 * of generated photographs. Each palette reaches the FastSearch test through gtest parameters, and
 * the probe set is built once and shared by all cases. Every fast search must pass Init before
 * Find is called, and each Find answer is compared with the linear answer for the same count.
 * LinearSearch pins the reference's own rules, so a change there cannot slip through silently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color_test_images.h"
#include "core/color_nearest.h"

namespace {

using colortest::Rng;

// Both searches get count, so a count below the table size checks that the fast search honours the
// same limit as the linear one.
struct PaletteCase {
    const char* name;
    std::vector<RGBQUAD> entries; // padded with black to 256
    uint32_t count;               // entries searched
};

// resize appends zeroed entries: three real colours become three plus 253 blacks, and with count
// 256 all that black padding is searched.
std::vector<RGBQUAD> Padded(std::vector<RGBQUAD> entries) {
    entries.resize(256, RGBQUAD{0, 0, 0, 0});
    return entries;
}

// Four bytes are drawn per entry, so the fourth byte varies too; the same seed always gives the
// same entries.
std::vector<RGBQUAD> RandomEntries(uint32_t seed, size_t n) {
    Rng rng(seed);
    std::vector<RGBQUAD> e;
    for (size_t i = 0; i < n; ++i)
        e.push_back(
            MakeRgbQuad(uint8_t(rng.Next()), uint8_t(rng.Next()), uint8_t(rng.Next()), uint8_t(rng.Next())));
    return e;
}

std::vector<PaletteCase> WorstCasePalettes() {
    std::vector<PaletteCase> cases;
    cases.push_back({"three_real_then_black_padding",
                     Padded({MakeRgbQuad(200, 30, 30), MakeRgbQuad(30, 200, 30), MakeRgbQuad(30, 30, 200)}),
                     256});
    cases.push_back({"black_among_real_then_padding",
                     Padded({MakeRgbQuad(200, 30, 30), MakeRgbQuad(0, 0, 0), MakeRgbQuad(30, 30, 200)}),
                     256});
    // Every colour ties across all 256 entries, so the fast search must pick exactly the index the
    // linear tie rule picks.
    cases.push_back({"all_entries_equal", std::vector<RGBQUAD>(256, MakeRgbQuad(77, 77, 77)), 256});
    {
        std::vector<RGBQUAD> e = RandomEntries(11, 128);
        std::vector<RGBQUAD> twice = e;
        twice.insert(twice.end(), e.begin(), e.end());
        // Entries i and i + 128 are equal, so each answer must come from the first half, where the
        // lower index lies.
        cases.push_back({"duplicated_halves", twice, 256});
    }
    {
        // Entries two apart along the grey axis: every odd grey lies exactly between two.
        std::vector<RGBQUAD> e;
        for (int k = 0; k < 128; ++k)
            e.push_back(MakeRgbQuad(uint8_t(2 * k), uint8_t(2 * k), uint8_t(2 * k)));
        for (int k = 0; k < 128; ++k)
            e.push_back(MakeRgbQuad(uint8_t(2 * k), 0, uint8_t(255 - 2 * k)));
        cases.push_back({"equidistant_pairs", e, 256});
    }
    {
        // A lattice 50 apart: colours 25 from two lattice points tie, padding repeats black.
        std::vector<RGBQUAD> e;
        // 6 * 6 * 6 = 216 lattice points, then 40 padding blacks that duplicate entry 0, (0, 0,
        // 0).
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    e.push_back(MakeRgbQuad(uint8_t(50 * r), uint8_t(50 * g), uint8_t(50 * b)));
        cases.push_back({"lattice_with_black_padding", Padded(e), 256});
    }
    {
        std::vector<RGBQUAD> e;
        // 27 entries with channels 0 to 2 plus greys 7 and 8 and white, 30 in all; 226 padding
        // blacks then repeat entry 0.
        for (int r = 0; r < 3; ++r)
            for (int g = 0; g < 3; ++g)
                for (int b = 0; b < 3; ++b)
                    e.push_back(MakeRgbQuad(uint8_t(r), uint8_t(g), uint8_t(b)));
        e.push_back(MakeRgbQuad(7, 7, 7));
        e.push_back(MakeRgbQuad(8, 8, 8));
        e.push_back(MakeRgbQuad(255, 255, 255));
        cases.push_back({"near_black_cluster", Padded(e), 256});
    }
    {
        // Entries on both sides of the search cells' borders.
        std::vector<RGBQUAD> e;
        // k runs 1, 4, ..., 31, giving 22 entries; k = 1 gives (7, 8, 7) and (8, 7, 8), one each
        // side of 8.
        for (int k = 1; k < 32; k += 3) {
            e.push_back(MakeRgbQuad(uint8_t(8 * k - 1), uint8_t(8 * k), uint8_t(8 * k - 1)));
            e.push_back(MakeRgbQuad(uint8_t(8 * k), uint8_t(8 * k - 1), uint8_t(8 * k)));
        }
        cases.push_back({"cell_borders", Padded(e), 256});
    }
    // The counts 17, 2, 1 and 0 search only a prefix of 256 random entries; "sixteen" hands over a
    // table of just 16 entries.
    cases.push_back({"random_full", RandomEntries(5, 256), 256});
    cases.push_back({"random_first_17", RandomEntries(6, 256), 17});
    cases.push_back({"random_first_2", RandomEntries(7, 256), 2});
    cases.push_back({"single_entry", RandomEntries(8, 256), 1});
    cases.push_back({"no_entry", RandomEntries(9, 256), 0});
    cases.push_back({"sixteen", RandomEntries(10, 16), 16});
    return cases;
}

// Colours that stress the search: every near-black colour (whole search cells, so that their
// answers get stored and are then read back), both sides of every second cell border on all
// axes, a coarse grid and random colours.
std::vector<RGBQUAD> ProbeColors() {
    std::vector<RGBQUAD> probes;
    for (int r = 0; r < 24; ++r)
        for (int g = 0; g < 24; ++g)
            for (int b = 0; b < 24; ++b)
                probes.push_back(MakeRgbQuad(uint8_t(r), uint8_t(g), uint8_t(b)));
    // k = 0 adds only 0, and each later even k adds 8k - 1 and 8k; with 255 that makes 32 values
    // and 32 * 32 * 32 = 32768 probes.
    std::vector<int> edges;
    for (int k = 0; k < 32; k += 2) {
        if (k) edges.push_back(8 * k - 1);
        edges.push_back(8 * k);
    }
    edges.push_back(255);
    for (int r : edges)
        for (int g : edges)
            for (int b : edges)
                probes.push_back(MakeRgbQuad(uint8_t(r), uint8_t(g), uint8_t(b)));
    // Offsets 0, 1 and 2 with step 9 keep the three channels apart; 29 values each gives 24389
    // probes.
    for (int r = 0; r < 256; r += 9)
        for (int g = 1; g < 256; g += 9)
            for (int b = 2; b < 256; b += 9)
                probes.push_back(MakeRgbQuad(uint8_t(r), uint8_t(g), uint8_t(b)));
    Rng rng(99);
    for (int i = 0; i < 20000; ++i)
        probes.push_back(MakeRgbQuad(uint8_t(rng.Next()), uint8_t(rng.Next()), uint8_t(rng.Next())));
    return probes;
}

class FastSearch : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(FastSearch, GivesTheLinearSearchIndexForEveryProbe) {
    const PaletteCase& c = GetParam();
    NearestColorSearch search;
    ASSERT_TRUE(search.Init(c.entries.data(), c.count));
    // static: the probes are built once and reused by every palette case.
    static const std::vector<RGBQUAD> probes = ProbeColors();
    size_t mismatches = 0;
    // The second round finds most cells with their answers stored.
    for (int round = 0; round < 2; ++round)
        for (const RGBQUAD& p : probes) {
            const uint8_t want =
                LinearNearestIndex(c.entries.data(), c.count, p.rgbRed, p.rgbGreen, p.rgbBlue);
            const uint8_t got = search.Find(p.rgbRed, p.rgbGreen, p.rgbBlue);
            // Every mismatch is counted, but only the first five are reported, to bound the
            // output.
            if (got != want && ++mismatches <= 5)
                ADD_FAILURE() << "round " << round << ", colour (" << int(p.rgbRed) << "," << int(p.rgbGreen)
                              << "," << int(p.rgbBlue) << "): fast " << int(got) << ", linear " << int(want);
        }
    EXPECT_EQ(mismatches, 0u);
}

INSTANTIATE_TEST_SUITE_P(WorstCases, FastSearch, ::testing::ValuesIn(WorstCasePalettes()),
                         [](const auto& info) { return std::string(info.param.name); });

// The linear search itself: ties keep the lower index, padding black is searched, the fourth
// byte is ignored.
TEST(LinearSearch, PinnedAnswers) {
    // The third entry carries fourth byte 255; index 3 is the first of the 253 padding blacks.
    const std::vector<RGBQUAD> three =
        Padded({MakeRgbQuad(200, 30, 30), MakeRgbQuad(30, 200, 30), MakeRgbQuad(30, 30, 200, 255)});
    struct Case {
        RGBQUAD color;
        uint8_t expected;
    };
    const std::vector<Case> cases = {
        {MakeRgbQuad(5, 5, 5), 3},      // nearer to black padding than to any real entry
        {MakeRgbQuad(0, 0, 0), 3},      // exact match with the first black entry
        {MakeRgbQuad(30, 30, 200), 2},  // exact, fourth byte ignored
        {MakeRgbQuad(190, 40, 30), 0},  // nearest real
        {MakeRgbQuad(115, 115, 30), 0}, // equally far from entries 0 and 1: the lower one
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinearNearestIndex(three.data(), 256, c.color.rgbRed, c.color.rgbGreen, c.color.rgbBlue),
                  c.expected);
}

// Three generated 200x150 images, each searched against palettes of 256, 64 and 16 colours from
// QuantizedPalette; mismatches are totalled per image and palette.
TEST(FastSearchPhotographs, EveryPixelOfGeneratedPhotographsMatches) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        CxImage image;
        colortest::MakePhotoLike(image, 200, 150, seed);
        for (uint32_t colors : {256u, 64u, 16u}) {
            const std::vector<RGBQUAD> table = colortest::QuantizedPalette(image, colors);
            NearestColorSearch search;
            ASSERT_TRUE(search.Init(table.data(), 256));
            size_t mismatches = 0;
            for (int32_t y = 0; y < image.Height(); ++y)
                for (int32_t x = 0; x < image.Width(); ++x) {
                    const RGBQUAD p = image.PixelColourAt(x, y);
                    // The comparison yields a bool, which adds 1 for each pixel where the two
                    // searches differ.
                    mismatches += search.Find(p.rgbRed, p.rgbGreen, p.rgbBlue) !=
                                  LinearNearestIndex(table.data(), 256, p.rgbRed, p.rgbGreen, p.rgbBlue);
                }
            EXPECT_EQ(mismatches, 0u) << "seed " << seed << ", " << colors << " colours";
        }
    }
}

} // namespace
