// A confirmed cancel ends the run with the file in hand: the files read ahead of their turn go no
// further than the step they were in, no later file is read, and nothing past the file in hand
// is written. Counted in the run's steps, on one thread and on several.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "encode_fixtures.h"
#include "system/thread_pool.h"
#include "wizard/encode_run.h"

namespace {

using qv::ConvertStep;
using wizardtest::SourceFolder;

constexpr int kFiles = 10;
constexpr size_t kCancelAt = 2; // the cancel is confirmed while this file's status line is up

struct Step {
    size_t file;
    ConvertStep step;
    bool ok;
    bool afterCancel;
};

// Records every step. A file past kCancelAt stops after its read until the cancel: so the cancel
// finds every worker with a picture read ahead, and what they do after it is seen.
class HoldingWatch : public qv::ConvertWatch {
public:
    void StepTaken(size_t file, ConvertStep step, bool ok) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        steps.push_back({file, step, ok, m_cancelled});
        if (file > kCancelAt && step == ConvertStep::Read && !m_cancelled) {
            ++m_held;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_cancelled; });
        }
    }
    // Waits until `held` workers stand after their read, then sets the cancel and lets them go.
    bool CancelOnceHeld(std::atomic<bool>& cancel, int held) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool all = m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_held >= held; });
        cancel = true;
        m_cancelled = true;
        m_changed.notify_all();
        return all;
    }
    std::vector<Step> steps; // read once the run has returned

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_cancelled = false;
    int m_held = 0;
};

struct StatusReports : qv::EncodeReports {
    void SetProgress(int, int) override {}
    void SetStatus(const std::string&) override {
        if (onStatus) onStatus(statuses);
        ++statuses;
    }
    void AppendLog(const std::string&) override {}
    bool AskOverwrite(const std::string&) override { return true; }
    size_t statuses = 0;
    std::function<void(size_t)> onStatus;
};

class EncodeCancel : public testing::TestWithParam<unsigned> {
protected:
    void TearDown() override { qv::SetThreadBudget(0); }
};

TEST_P(EncodeCancel, NoFilePastTheOneInHandIsWorkedOnAfterIt) {
    const unsigned threads = GetParam();
    qv::SetThreadBudget(threads);
    SourceFolder folder;
    qv::BatchJob job;
    std::set<std::string> sources;
    for (int i = 0; i < kFiles; ++i) {
        job.sources.push_back(folder.Image("bild" + std::to_string(i) + ".bmp", 1200, 900));
        sources.insert(qv::FileNameOf(job.sources.back()));
    }
    job.target.target = qv::TARGET_PNG8;

    // On one thread nothing is read ahead; on several, every worker holds a file past the one in
    // hand when the cancel comes (fewer workers are busy when fewer files are left).
    const int aheadWorkers = threads == 1 ? 0 : int(std::min<size_t>(threads, kFiles - kCancelAt - 1));
    HoldingWatch watch;
    StatusReports reports;
    std::atomic<bool> cancel{false};
    bool allHeld = true;
    reports.onStatus = [&](size_t file) {
        if (file == kCancelAt) allHeld = watch.CancelOnceHeld(cancel, aheadWorkers);
    };
    std::vector<qv::CEncodeResult> results;
    EXPECT_FALSE(qv::EncodeAll(job, reports, cancel, results, &watch));
    EXPECT_TRUE(allHeld);

    for (const Step& step : watch.steps) {
        if (step.file <= kCancelAt) continue;
        EXPECT_FALSE(step.afterCancel)
            << "file " << step.file << " took step " << int(step.step) << " after the cancel";
    }
    // The file in hand is finished and written, as are the ones before it; nothing else is.
    ASSERT_EQ(results.size(), kCancelAt + 1);
    std::set<std::string> expected = sources;
    for (size_t i = 0; i <= kCancelAt; ++i) {
        EXPECT_EQ(results[i].m_status, qv::ENCODE_DONE) << i;
        const wizardtest::Decoded decoded =
            wizardtest::DecodeOutput(results[i].m_outputPath, qv::TARGET_PNG8);
        EXPECT_EQ(decoded, (wizardtest::Decoded{1200, 900})) << i;
        expected.insert(qv::FileNameOf(results[i].m_outputPath));
    }
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        entries.insert(entry.path().filename());
    EXPECT_EQ(entries, expected);
}

INSTANTIATE_TEST_SUITE_P(Threads, EncodeCancel, testing::Values(1u, 4u, 8u));

} // namespace
