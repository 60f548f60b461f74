// The run converts several files at once; at every thread count its reports, questions, records
// and files are those of the run on one thread, in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>

#include "encode_fixtures.h"
#include "system/thread_pool.h"
#include "wizard/encode_run.h"

namespace {

using qv::BatchJob;
using qv::CEncodeResult;
using wizardtest::SourceFolder;

} // namespace

namespace qv {
void PrintTo(const CEncodeResult& r, std::ostream* os) {
    *os << r.m_sourcePath << " -> " << r.m_outputPath << " (" << r.m_status << ")";
}
} // namespace qv

namespace {

// Every report as one line, in the order they came.
struct EventReports : qv::EncodeReports {
    void SetProgress(int position, int range) override {
        events.push_back("progress " + std::to_string(position) + "/" + std::to_string(range));
    }
    void SetStatus(const std::string& text) override {
        events.push_back("status " + text);
        if (onStatus) onStatus(++statuses);
    }
    void AppendLog(const std::string& text) override { events.push_back("log " + text); }
    bool AskOverwrite(const std::string& outputName) override {
        events.push_back("ask " + outputName);
        return ++questions % 3 != 0; // every third question is answered No
    }
    std::vector<std::string> events;
    int questions = 0;
    int statuses = 0;
    std::function<void(int)> onStatus;
};

std::map<std::string, std::vector<uint8_t>> Contents(const std::string& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename()] = qvtest::ReadWholeFile(entry.path());
    return files;
}

struct Outcome {
    std::vector<std::string> events;
    std::vector<CEncodeResult> results;
    bool completed = false;
    std::map<std::string, std::vector<uint8_t>> sources, outputs;
};

class EncodeThreads : public testing::Test {
protected:
    void TearDown() override { qv::SetThreadBudget(0); }

    // Makes the sources afresh and runs the job over them with `threads` threads; cancels while
    // the file `cancelAt` (1-based, 0: never) is reported.
    Outcome Run(unsigned threads, qv::TargetFormat target, bool useOutputFolder, int cancelAt = 0) {
        qv::SetThreadBudget(threads);
        SourceFolder folder, out;
        BatchJob job;
        for (int i = 0; i < 14; ++i)
            job.sources.push_back(
                folder.Image("p" + std::to_string(10 + i) + ".bmp", 20 + i * 7 % 50, 12 + i % 9));
        // Two sources of one output, a source listed twice, a damaged one, outputs already there.
        job.sources.push_back(folder.Image("twin.bmp", 33, 21));
        job.sources.push_back(folder.Image("twin.jpg", 18, 40, FORMAT_JPEG));
        job.sources.push_back(job.sources[3]);
        job.sources.push_back(folder.File("damaged.bmp", "BM not a bitmap"));
        job.sources.insert(job.sources.begin() + 5, folder.Image("late.bmp", 64, 64));
        const std::string outFolder = useOutputFolder ? out.Path() : folder.Path();
        const std::string extension = qv::Target(target).extension;
        for (const char* name : {"p12.", "p17.", "p20.", "p21.", "p23."})
            qvtest::WriteWholeFile(outFolder + name + extension, {'o', 'l', 'd'});
        // An output that is a folder: the write fails and the log names why.
        std::filesystem::create_directory(outFolder + "p13." + extension);
        std::filesystem::create_directory(outFolder + "p14." + extension);
        job.target.target = target;
        job.target.colors = 64;
        job.target.quality = 50;
        job.useOutputFolder = useOutputFolder;
        job.outputFolder = out.Path();

        EventReports reports;
        std::atomic<bool> cancel{false};
        if (cancelAt)
            reports.onStatus = [&](int file) {
                if (file == cancelAt) cancel = true;
            };
        Outcome outcome;
        outcome.completed = qv::EncodeAll(job, reports, cancel, outcome.results);
        outcome.events = reports.events;
        // Paths differ between the folders of two runs: keep the names.
        for (CEncodeResult& result : outcome.results) {
            result.m_sourcePath = qv::FileNameOf(result.m_sourcePath);
            result.m_outputPath = qv::FileNameOf(result.m_outputPath);
        }
        for (std::string& event : outcome.events) {
            for (const std::string& prefix : {folder.Path(), out.Path()})
                for (size_t at; (at = event.find(prefix)) != std::string::npos;)
                    event.replace(at, prefix.size(), "~/");
        }
        outcome.sources = Contents(folder.Path());
        outcome.outputs = Contents(out.Path());
        return outcome;
    }

    void ExpectSerial(qv::TargetFormat target, bool useOutputFolder, int cancelAt = 0) {
        const Outcome serial = Run(1, target, useOutputFolder, cancelAt);
        EXPECT_EQ(serial.completed, cancelAt == 0);
        if (cancelAt == 0) {
            EXPECT_NE(std::find(serial.events.begin(), serial.events.end(), "log  (Is a directory)"),
                      serial.events.end());
        }
        for (unsigned threads : {2u, 4u, 8u}) {
            SCOPED_TRACE(threads);
            const Outcome outcome = Run(threads, target, useOutputFolder, cancelAt);
            EXPECT_EQ(outcome.completed, serial.completed);
            EXPECT_EQ(outcome.events, serial.events);
            EXPECT_EQ(outcome.results, serial.results);
            EXPECT_TRUE(outcome.sources == serial.sources);
            EXPECT_TRUE(outcome.outputs == serial.outputs);
        }
    }
};

TEST_F(EncodeThreads, EveryTargetGivesTheSerialRun) {
    for (qv::TargetFormat target :
         {qv::TARGET_PNG8, qv::TARGET_GIF, qv::TARGET_PNG24, qv::TARGET_JPEG, qv::TARGET_JPEG2000}) {
        SCOPED_TRACE(qv::Target(target).name);
        ExpectSerial(target, false);
    }
    ExpectSerial(qv::TARGET_PNG8, true);
}

TEST_F(EncodeThreads, ACancelEndsWhereTheSerialRunEnds) {
    for (int cancelAt : {1, 8, 17})
        ExpectSerial(qv::TARGET_PNG8, cancelAt % 2 == 1, cancelAt);
}

} // namespace
