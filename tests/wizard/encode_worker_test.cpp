#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "encode_fixtures.h"
#include "wizard/encode_worker.h"

// The run on its own thread with a stand-in for the window thread: every report runs on the
// window side, nothing runs while a question holds the queue, a confirmed cancel stops the run and
// answers a pending question No, a file in hand without time left is abandoned, and the end comes
// once.
namespace {

using qv::BatchJob;
using qv::EncodeWorker;
using wizardtest::SourceFolder;

// The window thread's side: counts wake-ups and records what it was asked to show.
class FakeWindow : public qv::EncodeView {
public:
    FakeWindow() : worker([this] { Wake(); }) {}

    // Runs the window thread's turns until `done` holds.
    template <typename Pred> void PumpUntil(Pred done) {
        while (!done()) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_woken.wait(lock, [&] { return m_wakes > 0; });
                m_wakes = 0;
            }
            worker.Drain();
        }
    }
    // Waits until the worker has queued something for the window side, running nothing.
    void WaitForWake() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_woken.wait(lock, [&] { return m_wakes > 0; });
        m_wakes = 0;
    }
    void PumpToEnd() {
        PumpUntil([&] { return ended; });
    }

    void SetProgress(int position, int) override { progress.push_back(position); }
    void SetStatus(const std::string& text) override {
        statuses.push_back(text);
        if (onStatus) onStatus(int(statuses.size()));
    }
    void AppendLog(const std::string& text) override { log += text; }
    bool AskOverwrite(const std::string& name) override {
        questions.push_back(name);
        return true;
    }
    void RunEnded(bool completed) override {
        ++endings;
        ended = true;
        this->completed = completed;
    }

    std::vector<int> progress;
    std::vector<std::string> statuses;
    std::string log;
    std::vector<std::string> questions;
    std::function<void(int)> onStatus;
    int endings = 0;
    bool ended = false;
    bool completed = false;
    EncodeWorker worker; // last: it calls into the members above until it ends

private:
    void Wake() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_wakes;
        m_woken.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
};

BatchJob JobOf(std::vector<std::string> sources) {
    BatchJob job;
    job.sources = std::move(sources);
    job.target.target = qv::TARGET_PNG24;
    return job;
}

TEST(EncodeWorker, ARunReportsOnTheWindowSideAndEndsOnce) {
    SourceFolder folder;
    FakeWindow window;
    ASSERT_TRUE(window.worker.Start(JobOf({folder.Image("a.bmp"), folder.Image("b.bmp")}), window));
    window.PumpToEnd();
    EXPECT_TRUE(window.completed);
    EXPECT_EQ(window.endings, 1);
    EXPECT_FALSE(window.worker.Running());
    EXPECT_EQ(window.progress, (std::vector<int>{0, 0, 1, 2}));
    ASSERT_EQ(window.worker.Results().size(), 2u);
    EXPECT_EQ(window.worker.Results()[1].m_status, qv::ENCODE_DONE);
    window.worker.Drain();
    EXPECT_EQ(window.endings, 1);
}

TEST(EncodeWorker, NothingRunsWhileHeldAndANoLetsTheRunGoOn) {
    SourceFolder folder;
    FakeWindow window;
    window.worker.Hold();
    ASSERT_TRUE(window.worker.Start(JobOf({folder.Image("a.bmp")}), window));
    // The worker's first report waits in the queue; the window side runs none of it.
    window.WaitForWake();
    window.worker.Drain();
    EXPECT_TRUE(window.progress.empty());
    EXPECT_TRUE(window.worker.Running());
    EXPECT_TRUE(window.worker.Results().empty());
    window.worker.Release(false);
    window.PumpToEnd();
    EXPECT_TRUE(window.completed);
    EXPECT_EQ(window.worker.Results().size(), 1u);
}

TEST(EncodeWorker, ACancelConfirmedDuringAQuestionStopsTheRunAndAnswersNo) {
    SourceFolder folder;
    const std::string b = folder.Image("b.bmp");
    folder.File("b.png", "old");
    FakeWindow window;
    // The cancel question opens as the second file begins: its overwrite question waits behind it.
    window.onStatus = [&](int file) {
        if (file == 2) window.worker.Hold();
    };
    ASSERT_TRUE(window.worker.Start(JobOf({folder.Image("a.bmp"), b, folder.Image("c.bmp")}), window));
    window.PumpUntil([&] { return window.worker.Held(); });
    window.worker.Release(true);
    window.PumpToEnd();
    EXPECT_FALSE(window.completed);
    EXPECT_TRUE(window.questions.empty());
    ASSERT_EQ(window.worker.Results().size(), 2u);
    EXPECT_EQ(window.worker.Results()[1].m_status, qv::ENCODE_SKIPPED_DECLINED);
    EXPECT_EQ(qvtest::ReadWholeFile(folder.Path() + "b.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "c.png"));
}

// Starts a run of a.bmp and b.bmp that is held as the first file begins, as a confirmed cancel
// holds it: the first file's encoding, if done ahead, is not written yet.
void StartHeldAtTheFirstFile(SourceFolder& folder, FakeWindow& window) {
    window.onStatus = [&](int file) {
        if (file == 1) window.worker.Hold();
    };
    ASSERT_TRUE(window.worker.Start(JobOf({folder.Image("a.bmp"), folder.Image("b.bmp")}), window));
    window.PumpUntil([&] { return window.worker.Held(); });
}

TEST(EncodeWorker, FinishStopsARunAndWaitsForItsFile) {
    SourceFolder folder;
    FakeWindow window;
    ASSERT_NO_FATAL_FAILURE(StartHeldAtTheFirstFile(folder, window));
    EXPECT_TRUE(window.worker.Finish());
    EXPECT_FALSE(window.worker.Running());
    EXPECT_FALSE(window.completed);
    ASSERT_EQ(window.worker.Results().size(), 1u);
    EXPECT_EQ(window.worker.Results()[0].m_status, qv::ENCODE_DONE);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "b.png"));
}

// Without time left for the file in hand, it is given up at its next step: its record stays
// failed and nothing is written under its name.
TEST(EncodeWorker, FinishWithoutTimeForTheFileInHandAbandonsIt) {
    SourceFolder folder;
    FakeWindow window;
    ASSERT_NO_FATAL_FAILURE(StartHeldAtTheFirstFile(folder, window));
    EXPECT_TRUE(window.worker.Finish(std::chrono::seconds(60), std::chrono::milliseconds(0)));
    EXPECT_FALSE(window.worker.Running());
    ASSERT_EQ(window.worker.Results().size(), 1u);
    EXPECT_EQ(window.worker.Results()[0].m_status, qv::ENCODE_FAILED);
    for (const char* output : {"a.png", "b.png"})
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + output)) << output;
}

TEST(EncodeWorker, AnEmptyJobEndsCompletedWithNoRecords) {
    FakeWindow window;
    ASSERT_TRUE(window.worker.Start(BatchJob{}, window));
    window.PumpToEnd();
    EXPECT_TRUE(window.completed);
    EXPECT_TRUE(window.worker.Results().empty());
}

TEST(EncodeWorker, ASecondRunReplacesTheRecords) {
    SourceFolder folder;
    FakeWindow window;
    ASSERT_TRUE(window.worker.Start(JobOf({folder.Image("a.bmp"), folder.Image("b.bmp")}), window));
    window.PumpToEnd();
    window.ended = false;
    ASSERT_TRUE(window.worker.Start(JobOf({folder.Image("c.bmp")}), window));
    window.PumpToEnd();
    ASSERT_EQ(window.worker.Results().size(), 1u);
    EXPECT_EQ(window.worker.Results()[0].m_sourcePath, folder.Path() + "c.bmp");
}

} // namespace
