// A confirmed cancel ends the run with the file in hand: the files read ahead of their turn go no
// further than the step they were in, no later file is read, and nothing past the file in hand
// is written. When there is no time left to finish the file in hand, it is abandoned too, at its
// next step, and nothing of it is written. Counted in the run's steps, on one thread and on
// several.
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

// Records every step. Every file from kCancelAt on stops after its read until the run is stopped
// (on one thread the file in hand stops the run itself, from its read): so the file in hand and
// the ones read ahead all have a step left when the cancel and the abandon come.
class AbandoningWatch : public qv::ConvertWatch {
public:
    AbandoningWatch(std::atomic<bool>& cancel, std::atomic<bool>& abandon, bool inTurn)
        : m_cancel(cancel), m_abandon(abandon), m_inTurn(inTurn) {}
    void StepTaken(size_t file, ConvertStep step, bool ok) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        steps.push_back({file, step, ok, m_stopped});
        if (file < kCancelAt || step != ConvertStep::Read || m_stopped) return;
        if (m_inTurn) {
            StopRun();
            return;
        }
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_stopped; });
    }
    // At the file in hand's turn: waits until `held` files stand after their read, then stops.
    bool StopOnceHeld(int held) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool all = m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_held >= held; });
        StopRun();
        return all;
    }
    std::vector<Step> steps; // read once the run has returned

private:
    void StopRun() {
        m_cancel = true;
        m_abandon = true;
        m_stopped = true;
        m_changed.notify_all();
    }
    std::atomic<bool>& m_cancel;
    std::atomic<bool>& m_abandon;
    const bool m_inTurn;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopped = false;
    int m_held = 0;
};

TEST_P(EncodeCancel, AnAbandonedFileInHandTakesNoStepAfterItAndLeavesNoOutput) {
    const unsigned threads = GetParam();
    qv::SetThreadBudget(threads);
    SourceFolder folder;
    qv::BatchJob job;
    std::set<std::string> expected;
    for (int i = 0; i < kFiles; ++i) {
        job.sources.push_back(folder.Image("bild" + std::to_string(i) + ".bmp", 400, 300));
        expected.insert(qv::FileNameOf(job.sources.back()));
    }
    // Small pictures: all of them fit in the batch's memory at once, however little the machine
    // has free.
    job.target.target = qv::TARGET_JPEG2000;

    std::atomic<bool> cancel{false}, abandon{false};
    const bool inTurn = threads == 1;
    AbandoningWatch watch(cancel, abandon, inTurn);
    StatusReports reports;
    bool allHeld = true;
    // The file in hand and the files read ahead of it, as many as the workers.
    const int held = int(std::min<size_t>(threads, kFiles - kCancelAt));
    reports.onStatus = [&](size_t file) {
        if (file == kCancelAt && !inTurn) allHeld = watch.StopOnceHeld(held);
    };
    std::vector<qv::CEncodeResult> results;
    EXPECT_FALSE(qv::EncodeAll(job, reports, cancel, results, &watch, &abandon));
    EXPECT_TRUE(allHeld);

    int stepsAfter = 0;
    for (const Step& step : watch.steps)
        if (step.afterCancel) {
            ++stepsAfter;
            ADD_FAILURE() << "file " << step.file << " took step " << int(step.step) << " after the stop";
        }
    EXPECT_EQ(stepsAfter, 0);
    // The files before the one in hand are written whole; the one in hand has a record and no
    // output, under its name or any other.
    ASSERT_EQ(results.size(), kCancelAt + 1);
    for (size_t i = 0; i < kCancelAt; ++i) {
        EXPECT_EQ(results[i].m_status, qv::ENCODE_DONE) << i;
        EXPECT_EQ(wizardtest::DecodeOutput(results[i].m_outputPath, qv::TARGET_JPEG2000),
                  (wizardtest::Decoded{400, 300}))
            << i;
        expected.insert(qv::FileNameOf(results[i].m_outputPath));
    }
    EXPECT_EQ(results[kCancelAt].m_status, qv::ENCODE_FAILED);
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        entries.insert(entry.path().filename());
    EXPECT_EQ(entries, expected);
}

INSTANTIATE_TEST_SUITE_P(Threads, EncodeCancel, testing::Values(1u, 4u, 8u));

} // namespace
