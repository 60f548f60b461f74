/*
 * Feeds BuildResultsView a list of encode records and a size lookup, then checks the table rows,
 * the summary line and the formatted totals and averages it produces. Sizes come only through the
 * FileSizeFn, so a path missing from the map stands for a file not on disk. The last test pins the
 * column headers exactly as they are stored.
 */
#include <gtest/gtest.h>

#include <map>

#include "wizard/results_view.h"

// The results page's contents without windows: the rows for each outcome, the summary's numbers
// and words, and the totals and averages over the files found on disk.
namespace {

using qv::CEncodeResult;

// Answers size lookups from the map: a listed path gives its size and true, and any other path
// gives false with size untouched. The returned function captures this, so the FakeDisk must
// outlive it.
struct FakeDisk {
    std::map<std::string, std::uint64_t> sizes;
    qv::FileSizeFn Fn() const {
        return [this](const std::string& path, std::uint64_t& size) {
            const auto found = sizes.find(path);
            if (found == sizes.end()) return false;
            size = found->second;
            return true;
        };
    }
};

TEST(ResultsView, EachOutcomeHasItsRow) {
    FakeDisk disk{
        {{"/s/a.bmp", 3000}, {"/o/a.png", 1000}, {"/s/b.jpg", 500}, {"/s/c.bmp", 10}, {"/s/d.tif", 20}}};
    const std::vector<CEncodeResult> records = {{"/s/a.bmp", "/o/a.png", qv::ENCODE_DONE},
                                                {"/s/b.jpg", "/s/b.jpg", qv::ENCODE_SKIPPED_SAME},
                                                {"/s/c.bmp", "/o/c.png", qv::ENCODE_FAILED},
                                                {"/s/d.tif", "/o/d.png", qv::ENCODE_SKIPPED_DECLINED}};
    // Only the DONE record fills the output name and size. The other three leave those cells empty
    // and put their reason in the last column, while every row shows its source size.
    const qv::ResultsView view = qv::BuildResultsView(records, disk.Fn());
    ASSERT_EQ(view.rows.size(), 4u);
    using Cells = std::array<std::string, qv::kResultsColumns>;
    EXPECT_TRUE(view.rows[0].encoded);
    // 3000 bytes are shown as "3 KB", while 1000 stays in bytes.
    EXPECT_EQ(view.rows[0].cells, (Cells{"a.bmp", "3 KB", "a.png", "1000 bytes", ""}));
    EXPECT_FALSE(view.rows[1].encoded);
    EXPECT_EQ(view.rows[1].cells, (Cells{"b.jpg", "500 bytes", "", "",
                                         "Übersprungen (Quelle und Ziel haben den gleichen Namen)"}));
    EXPECT_EQ(view.rows[2].cells, (Cells{"c.bmp", "10 bytes", "", "", "Fehler"}));
    EXPECT_EQ(view.rows[3].cells,
              (Cells{"d.tif", "20 bytes", "", "", "Übersprungen ('Nein' zum Überschreiben)"}));
    // Every record counts as processed, and each one that is not ENCODE_DONE adds to the Fehler
    // number: one done and three others give 3.
    EXPECT_EQ(view.summary, "4 Bilder bearbeitet 3 Fehler.");
    // The source total is 3000 + 500 + 10 + 20 = 3,530 over four files, an average of 882 (882.5
    // cut down). Among the outputs only a.png is on disk, so the output total and average are both
    // 1,000.
    EXPECT_EQ(view.sourceTotal, "3,530 bytes");
    EXPECT_EQ(view.outputTotal, "1,000 bytes");
    EXPECT_EQ(view.sourceAverage, "882 bytes");
    EXPECT_EQ(view.outputAverage, "1,000 bytes");
}

TEST(ResultsView, SummaryTotalsAndAverages) {
    const std::uint64_t gib = 1ull << 30;
    const struct {
        const char* what;
        std::vector<CEncodeResult> records;
        FakeDisk disk;
        const char* summary;
        const char* sourceTotal;
        const char* sourceAverage;
        const char* outputTotal;
        const char* outputAverage;
    } cases[] = {
        {"no files", {}, {}, "0 Bilder bearbeitet 0 Fehler.", "0 bytes", "0 Bytes", "0 bytes", "0 Bytes"},
        {"one encoded",
         {{"/a.bmp", "/a.png", qv::ENCODE_DONE}},
         {{{"/a.bmp", 100}, {"/a.png", 40}}},
         "1 Bild bearbeitet 0 Fehler.",
         "100 bytes",
         "100 bytes",
         "40 bytes",
         "40 bytes"},
        {"a source gone from the disk",
         {{"/a.bmp", "/a.png", qv::ENCODE_DONE}, {"/b.bmp", "/b.png", qv::ENCODE_DONE}},
         {{{"/a.bmp", 100}, {"/a.png", 40}, {"/b.png", 60}}},
         "2 Bilder bearbeitet 0 Fehler.",
         "100 bytes",
         "100 bytes",
         "100 bytes",
         "50 bytes"},
        {"one failure",
         {{"/a.bmp", "/a.png", qv::ENCODE_FAILED}},
         {{{"/a.bmp", 7}}},
         "1 Bild bearbeitet 1 Fehler.",
         "7 bytes",
         "7 bytes",
         "0 bytes",
         "0 Bytes"},
        {"more than 1 GiB in all",
         {{"/a.bmp", "/a.png", qv::ENCODE_FAILED}, {"/b.bmp", "/b.png", qv::ENCODE_FAILED}},
         {{{"/a.bmp", gib - 2}, {"/b.bmp", 4}}},
         "2 Bilder bearbeitet 2 Fehler.",
         "",
         "524,289 KB",
         "0 bytes",
         "0 Bytes"},
    };
    // In the third case b.bmp is missing, so the source average divides 100 by one file while the
    // output average divides 100 by two. In the last case the sources sum to 2^30 + 2 bytes, and
    // half of that, 536,870,913 bytes, shows as 524,289 KB.
    for (const auto& c : cases) {
        const qv::ResultsView view = qv::BuildResultsView(c.records, c.disk.Fn());
        EXPECT_EQ(view.summary, c.summary) << c.what;
        EXPECT_EQ(view.sourceTotal, c.sourceTotal) << c.what;
        EXPECT_EQ(view.sourceAverage, c.sourceAverage) << c.what;
        EXPECT_EQ(view.outputTotal, c.outputTotal) << c.what;
        EXPECT_EQ(view.outputAverage, c.outputAverage) << c.what;
    }
}

// The strings are compared letter for letter with what the table stores.
TEST(ResultsView, TheHeadersAreAsStored) {
    const auto& headers = qv::ResultsHeaders();
    EXPECT_STREQ(headers[0], "Originalname");
    EXPECT_STREQ(headers[1], "Ogriginalgröße");
    EXPECT_STREQ(headers[2], "Otimierter Name");
    EXPECT_STREQ(headers[3], "Optimierte Größe");
    EXPECT_STREQ(headers[4], "Fehler");
}

} // namespace
