/*
 * Drives single encoding runs through qv::EncodeAll and checks what they leave behind.
 * RecordingReports takes the run's callbacks in call order and answers every overwrite question
 * with one fixed value. RunJob wraps EncodeAll with a cancel flag that stays false. Each test
 * builds its sources in a SourceFolder, fills a BatchJob, runs it, then compares the result
 * statuses, the outputs as their own libraries decode them, the log text and the folder contents.
 * The death tests run in child processes under a file-size limit or an address-space cap and
 * report back only through their exit code and stderr. PrepareForTarget, ConvertForTarget and
 * OutputPathFor are also called directly.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "encode_fixtures.h"
#include "support/address_space.h"
#include "support/sanitizers.h"
#include "system/thread_pool.h"
#include "wizard/encode_run.h"

// One encoding run without windows or threads: every target read back by its own library, the
// outcome of good, damaged and unwritable files, the overwrite rule and its questions, and a
// cancel between two files.
namespace {

using qv::BatchJob;
using qv::CEncodeResult;
using wizardtest::SourceFolder;

// The callbacks a run makes, each stored in the order it arrives so that a test can compare whole
// sequences.
struct RecordingReports : qv::EncodeReports {
    // Every position is kept in order, but only the latest range survives, so a test sees the
    // range of the last call only.
    void SetProgress(int position, int range) override {
        progress.push_back(position);
        this->range = range;
    }
    // onStatus is called after the text is stored, with the 1-based count of statuses so far, so a
    // test can act at the start of a given file, e.g. 2 for the second.
    void SetStatus(const std::string& text) override {
        statuses.push_back(text);
        if (onStatus) onStatus(int(statuses.size()));
    }
    void AppendLog(const std::string& text) override { log += text; }
    // Every question gets the same answer, Yes unless a test sets it otherwise, and the output
    // name asked about is kept.
    bool AskOverwrite(const std::string& outputName) override {
        questions.push_back(outputName);
        return answer;
    }
    std::vector<int> progress;
    int range = -1;
    std::vector<std::string> statuses;
    std::string log;
    std::vector<std::string> questions;
    bool answer = true;
    std::function<void(int)> onStatus;
};

// The cancel flag is local and never set, so these runs always go to the end; completed, when
// given, receives EncodeAll's return value.
std::vector<CEncodeResult> RunJob(const BatchJob& job, RecordingReports& reports, bool* completed = nullptr) {
    std::atomic<bool> cancel{false};
    std::vector<CEncodeResult> results;
    const bool done = qv::EncodeAll(job, reports, cancel, results);
    if (completed) *completed = done;
    return results;
}

// Only the names of direct entries, directories included, go into a set, so the order of directory
// iteration does not matter to a comparison.
std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

TEST(EncodeRun, EveryTargetWritesAFileItsOwnLibraryReads) {
    const struct {
        qv::TargetFormat target;
        const char* extension;
    } cases[] = {{qv::TARGET_JPEG, ".jpg"},
                 {qv::TARGET_JPEG2000, ".j2k"},
                 {qv::TARGET_PNG8, ".png"},
                 {qv::TARGET_PNG24, ".png"},
                 {qv::TARGET_GIF, ".gif"}};
    for (const auto& c : cases) {
        SourceFolder folder, out;
        BatchJob job;
        // The two sources have different sizes, so outputs written under each other's names would
        // fail the decode checks.
        job.sources = {folder.Image("a.bmp", 40, 30), folder.Image("b.bmp", 17, 9)};
        job.target.target = c.target;
        job.target.colors = 16;
        job.useOutputFolder = true;
        // The trailing '/' is removed, yet the expected output path below is out.Path() + "a...",
        // so the run must supply the separator itself.
        job.outputFolder = out.Path().substr(0, out.Path().size() - 1); // without its '/'
        RecordingReports reports;
        bool completed = false;
        const auto results = RunJob(job, reports, &completed);
        EXPECT_TRUE(completed);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0],
                  (CEncodeResult{job.sources[0], out.Path() + "a" + c.extension, qv::ENCODE_DONE}));
        EXPECT_EQ(wizardtest::DecodeOutput(results[0].m_outputPath, c.target), (wizardtest::Decoded{40, 30}))
            << c.extension;
        EXPECT_EQ(wizardtest::DecodeOutput(results[1].m_outputPath, c.target), (wizardtest::Decoded{17, 9}));
        // The expected trace reports position 0 twice before any file and then 1 and 2 as the two
        // files finish, with a final range of 2.
        EXPECT_EQ(reports.progress, (std::vector<int>{0, 0, 1, 2}));
        EXPECT_EQ(reports.range, 2);
        EXPECT_EQ(reports.statuses,
                  (std::vector<std::string>{"Kodiere Bild 1 of 2 ...", "Kodiere Bild 2 of 2 ..."}));
        EXPECT_EQ(reports.log, std::string("Kodiere von 'a.bmp' nach 'a") + c.extension + "' ...\n" +
                                   "Kodiere von 'b.bmp' nach 'b" + c.extension + "' ...\n");
        EXPECT_TRUE(reports.questions.empty());
    }
}

TEST(EncodeRun, DamagedAndUnwritableFilesFailAndTheRunGoesOn) {
    SourceFolder folder;
    BatchJob job;
    const std::string good = folder.Image("good.bmp");
    const std::string damaged = folder.File("damaged.bmp", "BM not really a bitmap");
    // This path is never created, so its read fails.
    const std::string missing = folder.Path() + "missing.bmp";
    // An output that names an existing folder: the question comes, Yes, and the save fails.
    std::filesystem::create_directory(folder.Path() + "taken.png");
    const std::string taken = folder.Image("taken.bmp");
    // good comes last, so its ENCODE_DONE shows that the run went on past three failures in a row.
    job.sources = {damaged, missing, taken, good};
    job.target.target = qv::TARGET_PNG24;
    RecordingReports reports;
    const auto results = RunJob(job, reports);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].m_status, qv::ENCODE_FAILED);
    EXPECT_EQ(results[1].m_status, qv::ENCODE_FAILED);
    EXPECT_EQ(results[2].m_status, qv::ENCODE_FAILED);
    EXPECT_EQ(results[3].m_status, qv::ENCODE_DONE);
    // Only taken.bmp gets a question, because only its output name exists beforehand.
    EXPECT_EQ(reports.questions, (std::vector<std::string>{"taken.png"}));
    // Only the failed save carries the system's reason in parentheses; the unreadable and missing
    // sources fail with their plain line.
    EXPECT_EQ(reports.log, "Kodiere von 'damaged.bmp' nach 'damaged.png' ...\n"
                           "Kodiere von 'missing.bmp' nach 'missing.png' ...\n"
                           "Kodiere von 'taken.bmp' nach 'taken.png' ... (Is a directory)\n"
                           "Kodiere von 'good.bmp' nach 'good.png' ...\n");
    // Nothing half-written is left behind, and the sources are as they were.
    EXPECT_EQ(FolderEntries(folder.Path()),
              (std::set<std::string>{"damaged.bmp", "taken.bmp", "taken.png", "good.bmp", "good.png"}));
    EXPECT_EQ(qvtest::ReadWholeFile(damaged),
              (std::vector<uint8_t>{'B', 'M', ' ', 'n', 'o', 't', ' ', 'r', 'e', 'a', 'l',
                                    'l', 'y', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p'}));
}

// The disk filling up (here: the file-size limit reached) while a file is written is named on the
// file's line of the log, for every target.
TEST(EncodeRunDeathTest, AWriteThatRunsOutOfRoomIsNamedInTheLog) {
    // The threadsafe style re-executes the test binary for each child instead of forking the
    // current state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (qv::TargetFormat target :
         {qv::TARGET_JPEG, qv::TARGET_JPEG2000, qv::TARGET_PNG8, qv::TARGET_PNG24, qv::TARGET_GIF}) {
        SourceFolder folder;
        BatchJob job;
        job.sources = {folder.Image("a.bmp", 120, 90)};
        job.target.target = target;
        // In the child, RLIMIT_FSIZE is 64 bytes, so writing the 120x90 picture runs past the
        // limit; the pattern requires stderr to be exactly the one log line ending in "(File too
        // large)", and _Exit skips destructors, so only the parent's SourceFolder removes the
        // folder.
        EXPECT_EXIT(
            {
                rlimit limit;
                limit.rlim_cur = limit.rlim_max = 64;
                setrlimit(RLIMIT_FSIZE, &limit);
                RecordingReports reports;
                const auto results = RunJob(job, reports);
                std::fprintf(stderr, "%s", reports.log.c_str());
                std::_Exit(results.size() == 1 && results[0].m_status == qv::ENCODE_FAILED ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            "^Kodiere von 'a.bmp' nach 'a\\.[a-z0-9]+' \\.\\.\\. \\(File too large\\)\n$")
            << target;
    }
}

TEST(EncodeRun, AnOutputFolderThatCannotBeWrittenFailsEveryFileAndLeavesNothing) {
    SourceFolder folder;
    BatchJob job;
    job.sources = {folder.Image("a.bmp"), folder.Image("b.bmp")};
    job.target.target = qv::TARGET_JPEG;
    job.useOutputFolder = true;
    // This folder does not exist, and the expected entries show that the run does not create it.
    job.outputFolder = folder.Path() + "no such folder/";
    RecordingReports reports;
    const auto results = RunJob(job, reports);
    ASSERT_EQ(results.size(), 2u);
    for (const CEncodeResult& result : results)
        EXPECT_EQ(result.m_status, qv::ENCODE_FAILED);
    // Only the two sources remain, so no output or leftover file was written into the parent
    // folder.
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"a.bmp", "b.bmp"}));
}

TEST(EncodeRun, TheSameFileIsSkippedWhateverItsSpelling) {
    SourceFolder folder;
    const std::string upper = folder.Image("A.JPG", 8, 8, FORMAT_JPEG);
    const std::string lower = folder.Image("b.jpg", 8, 8, FORMAT_JPEG);
    // link points back at the folder itself, so link/b.jpg is b.jpg under another path.
    std::filesystem::create_directory_symlink(folder.Path(), folder.Path() + "link");
    const std::vector<uint8_t> before = qvtest::ReadWholeFile(lower);
    BatchJob job;
    job.sources = {upper, folder.Path() + "link/b.jpg"};
    job.target.target = qv::TARGET_JPEG;
    job.useOutputFolder = true;
    job.outputFolder = folder.Path();
    RecordingReports reports;
    const auto results = RunJob(job, reports);
    ASSERT_EQ(results.size(), 2u);
    // The output keeps the stem A but takes the lowercase extension, and A.jpg still counts as the
    // source A.JPG, so the file is skipped rather than replaced.
    EXPECT_EQ(results[0], (CEncodeResult{upper, folder.Path() + "A.jpg", qv::ENCODE_SKIPPED_SAME}));
    EXPECT_EQ(results[1].m_status, qv::ENCODE_SKIPPED_SAME);
    EXPECT_EQ(reports.log, "Überspringe 'A.jpg' (Quelle und Ziel gleich).\n"
                           "Überspringe 'b.jpg' (Quelle und Ziel gleich).\n");
    EXPECT_TRUE(reports.questions.empty());
    // b.jpg, reached through the link, was not rewritten.
    EXPECT_EQ(qvtest::ReadWholeFile(lower), before);
}

// Each row gives the job's overwrite flag, the reply to the question, the number of questions
// expected and the status: without permission the question decides, while with permission nothing
// is asked even though the reply would be No.
TEST(EncodeRun, AnExistingOutputIsReplacedOnlyWhenAllowed) {
    const struct {
        bool overwrite;
        bool answer;
        size_t questions;
        int status;
    } cases[] = {
        {false, true, 1, qv::ENCODE_DONE},
        {false, false, 1, qv::ENCODE_SKIPPED_DECLINED},
        {true, false, 0, qv::ENCODE_DONE},
    };
    for (const auto& c : cases) {
        SourceFolder folder;
        const std::string source = folder.Image("x.bmp", 12, 10);
        const std::string existing = folder.File("x.png", "old contents");
        BatchJob job;
        job.sources = {source};
        job.target.target = qv::TARGET_PNG24;
        job.overwrite = c.overwrite;
        RecordingReports reports;
        reports.answer = c.answer;
        const auto results = RunJob(job, reports);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].m_status, c.status);
        EXPECT_EQ(reports.questions.size(), c.questions);
        if (c.status == qv::ENCODE_DONE) {
            // The old bytes are gone and a 12x10 PNG now stands under the existing name.
            EXPECT_EQ(wizardtest::DecodeOutput(existing, qv::TARGET_PNG24), (wizardtest::Decoded{12, 10}));
        } else {
            EXPECT_EQ(qvtest::ReadWholeFile(existing),
                      (std::vector<uint8_t>{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'}));
            // A declined file logs its full source and output paths, whereas the encoding lines
            // use base names only.
            EXPECT_EQ(reports.log,
                      "Überspringe '" + source + "'. Überschreiben von '" + existing + "' nicht erlaubt.\n");
        }
    }
}

TEST(EncodeRun, AFileListedTwiceAsksBeforeItsSecondOutput) {
    SourceFolder folder;
    const std::string source = folder.Image("x.bmp");
    BatchJob job;
    // The first copy writes x.gif, so the second copy finds its output already there.
    job.sources = {source, source};
    job.target.target = qv::TARGET_GIF;
    RecordingReports reports;
    reports.answer = false;
    const auto results = RunJob(job, reports);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].m_status, qv::ENCODE_DONE);
    // With the reply No, the second copy is declined after exactly one question.
    EXPECT_EQ(results[1].m_status, qv::ENCODE_SKIPPED_DECLINED);
    EXPECT_EQ(reports.questions, (std::vector<std::string>{"x.gif"}));
}

TEST(EncodeRun, ACancelStopsBeforeTheNextFileAndAnswersAQuestionStillDueNo) {
    SourceFolder folder;
    BatchJob job;
    job.sources = {folder.Image("a.bmp"), folder.Image("b.bmp"), folder.Image("c.bmp")};
    folder.File("b.png", "old");
    job.target.target = qv::TARGET_PNG24;
    RecordingReports reports;
    std::atomic<bool> cancel{false};
    // The user confirms the cancel while the second file is under way, before its question.
    reports.onStatus = [&](int file) {
        // Setting the flag at the second status is the moment the second file begins, before its
        // existing b.png would raise a question.
        if (file == 2) cancel = true;
    };
    std::vector<CEncodeResult> results;
    // A cancelled run returns false, unlike the finished runs above.
    EXPECT_FALSE(qv::EncodeAll(job, reports, cancel, results));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].m_status, qv::ENCODE_DONE);
    // The second file is declined without AskOverwrite being called, and the third never starts:
    // two results, no position 2 and no c.png.
    EXPECT_EQ(results[1].m_status, qv::ENCODE_SKIPPED_DECLINED);
    EXPECT_TRUE(reports.questions.empty());
    EXPECT_EQ(reports.progress, (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "c.png"));
}

TEST(EncodeRun, AnEmptyJobEndsAtOnce) {
    RecordingReports reports;
    bool completed = false;
    EXPECT_TRUE(RunJob(BatchJob{}, reports, &completed).empty());
    EXPECT_TRUE(completed);
    // An empty job still reports position 0 twice, with a range of 0, and counts as completed.
    EXPECT_EQ(reports.progress, (std::vector<int>{0, 0}));
    EXPECT_EQ(reports.range, 0);
}

TEST(EncodeRun, QualityAndColorsAreHeldToTheirRanges) {
    const struct {
        qv::TargetFormat target;
        int quality;
        uint8_t byte;
    } cases[] = {{qv::TARGET_JPEG, 0, 1},
                 {qv::TARGET_JPEG, 150, 100},
                 {qv::TARGET_JPEG, 60, 60},
                 {qv::TARGET_JPEG2000, 0, 3},
                 {qv::TARGET_JPEG2000, 300, 255}};
    for (const auto& c : cases) {
        CxImage image(FORMAT_UNKNOWN);
        qvtest::MakeGradient24(image, 4, 4);
        qv::TargetJob target;
        target.target = c.target;
        target.quality = c.quality;
        qv::PrepareForTarget(image, target);
        EXPECT_EQ(image.Quality(), c.byte) << c.quality;
    }
    // A palette source keeps its own depth and palette for the palette targets.
    CxImage grey(FORMAT_UNKNOWN);
    qvtest::MakeGreyRamp8(grey, 16, 16);
    qv::TargetJob palette;
    palette.target = qv::TARGET_GIF;
    palette.colors = 4;
    qv::PrepareForTarget(grey, palette);
    // The 8-bit grey source stays at 8 bits per pixel although only 4 colours are asked for.
    EXPECT_EQ(grey.Bpp(), 8u);
}

TEST(EncodeRun, APictureLargerThanTheTargetIsRefusedBeforeItsConversion) {
    const struct {
        qv::TargetFormat target;
        int32_t width;
        const char* reason;
    } cases[] = {{qv::TARGET_JPEG, 65501, "Maximum supported image dimension is 65500 pixels"},
                 {qv::TARGET_PNG24, 65535, nullptr},
                 {qv::TARGET_GIF, 65535, nullptr}};
    for (const auto& c : cases) {
        CxImage image(FORMAT_UNKNOWN);
        qvtest::MakePaletteImage(image, c.width, 1, 8);
        ASSERT_EQ(image.Width(), c.width);
        qv::TargetJob target;
        target.target = c.target;
        target.colors = 4;
        EXPECT_EQ(qv::PrepareForTarget(image, target), !c.reason) << c.target;
        if (!c.reason) continue;
        EXPECT_STREQ(image.LastError(), c.reason);
        // When refused, the picture keeps its depth and its index data, checked at pixel (7, 0).
        EXPECT_EQ(image.Bpp(), 8u) << "the picture is left as it was loaded";
        EXPECT_EQ(image.PixelIndexAt(7, 0), 7u);
    }
}

#ifndef QV_TEST_SANITIZED
// In a child: converts in.bmp to JPEG with room for the file and its picture, not for the picture
// in colour; exits 0 when the log's reason is the lack of memory.
[[noreturn]] void ConvertWithoutRoomForColor(const std::string& folder) {
    // Room for the file and its picture, not for the picture in colour.
    qvtest::CapAddressSpaceAbove(size_t(48) << 20);
    qv::TargetJob target;
    target.target = qv::TARGET_JPEG;
    std::string saveError;
    // ConvertForTarget reads, prepares and writes in one call and returns the save's reason
    // through saveError.
    const bool done = qv::ConvertForTarget(folder + "/in.bmp", folder + "/out.jpg", target, &saveError);
    // Exit 0 only when the conversion failed and the reason is exactly the system's text for
    // ENOMEM.
    std::_Exit(!done && saveError == std::strerror(ENOMEM) ? 0 : 1);
}
#endif

// A picture whose conversion for its target finds no memory is left as loaded, which the JPEG
// writer refuses for its depth: the log names the lack of memory instead.
TEST(EncodeRunMemoryDeathTest, AConversionWithoutMemoryIsNamedInTheLog) {
#ifdef QV_TEST_SANITIZED
    // The test is skipped under a sanitizer because the cap would strike the sanitizer's own
    // reservations first.
    GTEST_SKIP() << "the sanitizer's allocator reserves its own address space";
#else
    // The fast style forks, so the child inherits the parent's memory as it is at this point.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string folder = qvtest::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    CxImage picture(FORMAT_UNKNOWN);
    qvtest::MakePaletteImage(picture, 4000, 4000, 8); // 16 MB of indices, 48 MB as colours
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    // The encoded bytes belong to the test, which releases them with std::free once they are on
    // disk.
    ASSERT_TRUE(qvtest::WriteKitBytes(picture, bytes, size, FORMAT_BMP));
    ASSERT_TRUE(qvtest::WriteWholeFile(folder + "/in.bmp", std::vector<uint8_t>(bytes, bytes + size)));
    std::free(bytes);
    // The picture is released before the fork, so the child does not carry its data under the cap.
    picture.FreeData();
    EXPECT_EXIT(ConvertWithoutRoomForColor(folder), ::testing::ExitedWithCode(0), "");
    qvtest::RemoveTree(folder);
#endif
}

#ifndef QV_TEST_SANITIZED
// In a child: runs `job` on `threads` threads with room for the workers, not for a picture;
// exits 0 when every conversion line of the log names the lack of memory.
[[noreturn]] void RunWithoutRoomForThePicture(const BatchJob& job, unsigned threads) {
    qv::SetThreadBudget(threads);
    RecordingReports reports;
    // The log's room is taken before the cap, so appending the failure lines does not itself need
    // memory the cap withholds.
    reports.log.reserve(4096);
    // 24 MB of room leaves space for the workers' stacks but not for a 48 MB picture.
    qvtest::CapAddressSpaceAbove(size_t(24) << 20); // the workers' stacks, not a picture of 48 MB
    std::atomic<bool> cancel{false};
    std::vector<CEncodeResult> results;
    qv::EncodeAll(job, reports, cancel, results);
    size_t named = 0;
    // Each match moves the search one character on, so every failure line is counted once.
    for (size_t at = 0; (at = reports.log.find(" ... (Cannot allocate memory)\n", at)) != std::string::npos;
         ++at)
        ++named;
    const bool failed = results.size() == job.sources.size() &&
                        std::all_of(results.begin(), results.end(),
                                    [](const CEncodeResult& r) { return r.m_status == qv::ENCODE_FAILED; });
    // Success needs one result per source, every result a failure, and as many memory lines as
    // sources.
    std::_Exit(failed && named == job.sources.size() ? 0 : 1);
}
#endif

// A picture that cannot be read for a lack of memory fails with the system's reason on its log
// line, on either road of the run, as the console and the optimizer tell it.
TEST(EncodeRunMemoryDeathTest, AReadWithoutMemoryIsNamedInTheLog) {
#ifdef QV_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator reserves its own address space";
#else
    GTEST_FLAG_SET(death_test_style, "fast");
    SourceFolder folder;
    // At 3 bytes per pixel, 4000 x 4000 comes to 48,000,000 bytes, double the child's 24 MB cap.
    const std::string a = folder.Image("a.bmp", 4000, 4000); // 48 MB of 24-bit colour
    const std::string b = folder.Image("b.bmp", 4000, 4000);
    const struct {
        qv::TargetFormat target;
        unsigned threads;
        std::vector<std::string> sources;
    } cases[] = {{qv::TARGET_GIF, 1, {a}},
                 {qv::TARGET_JPEG2000, 1, {a}},
                 {qv::TARGET_GIF, 2, {a, b}},
                 {qv::TARGET_JPEG2000, 2, {a, b}}};
    for (const auto& c : cases) {
        BatchJob job;
        job.sources = c.sources;
        job.target.target = c.target;
        EXPECT_EXIT(RunWithoutRoomForThePicture(job, c.threads), ::testing::ExitedWithCode(0), "")
            << "target " << c.target << ", " << c.threads << " threads";
    }
#endif
}

TEST(EncodeRun, OutputPathsFollowTheFolderChoice) {
    BatchJob job;
    job.target.target = qv::TARGET_JPEG2000;
    EXPECT_EQ(qv::OutputPathFor(job, "/p/q/photo.tif"), "/p/q/photo.j2k");
    // Only the last extension is replaced, so archive.tar.gz becomes archive.tar.j2k.
    EXPECT_EQ(qv::OutputPathFor(job, "/p/q/archive.tar.gz"), "/p/q/archive.tar.j2k");
    job.useOutputFolder = true;
    job.outputFolder = "/out";
    EXPECT_EQ(qv::OutputPathFor(job, "/p/q/photo.tif"), "/out/photo.j2k");
    job.outputFolder = "/out/";
    // "/out" and "/out/" both give a single separator, and a backslash stays part of the file name
    // instead of splitting it.
    EXPECT_EQ(qv::OutputPathFor(job, "/p/back\\slash.bmp"), "/out/back\\slash.j2k");
}

} // namespace
