// The wizard's encoding run, timed as the wizard carries it out: the worker thread with every
// report queued for a window thread, which here only drains the queue as the wizard's would. Prints
// the run's wall time and the longest gap between two reports the window side handled, so that a
// run's smoothness can be read beside its speed. With --make-photos it writes the test pictures.
//
//   wizard_run_bench --make-photos=DIR --from=PHOTO --count=N --width=W --height=H
//   wizard_run_bench --target=png8|png24|jpeg|j2k|gif --out=DIR FILE...
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/encode.h"
#include "wizard/encode_worker.h"

namespace {

using Clock = std::chrono::steady_clock;

// Plays the wizard window's part: the worker's wake callback only counts a wake and signals, and
// Run, on the calling thread, drains the worker's queue after each wake; the view callbacks that
// Drain delivers are timed by Tick.
class DrainingWindow : public qv::EncodeView {
public:
    DrainingWindow() : worker([this] { Wake(); }) {}
    void Run() {
        m_last = Clock::now();
        while (!m_ended) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Waits until at least one wake has come; several wakes since the last drain are
                // served by one Drain, because the count is reset to 0.
                m_woken.wait(lock, [&] { return m_wakes > 0; });
                m_wakes = 0;
            }
            // Drain runs outside the lock, so Wake does not wait for the view callbacks.
            worker.Drain();
        }
    }
    void SetProgress(int, int) override { Tick(); }
    void SetStatus(const std::string&) override { Tick(); }
    void AppendLog(const std::string&) override { Tick(); }
    // Answering yes every time keeps the run from stopping at a question.
    bool AskOverwrite(const std::string&) override { return true; }
    void RunEnded(bool) override {
        Tick();
        m_ended = true;
    }
    double LongestGapMs() const { return m_longest.count() * 1000.0; }
    qv::EncodeWorker worker;

private:
    // Keeps the longest time between two successive callbacks; the first gap is measured from the
    // start of Run.
    void Tick() {
        const auto now = Clock::now();
        m_longest = std::max<std::chrono::duration<double>>(m_longest, now - m_last);
        m_last = now;
    }
    void Wake() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_wakes;
        m_woken.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
    bool m_ended = false;
    Clock::time_point m_last;
    std::chrono::duration<double> m_longest{0};
};

// Finds the first argument of the form name=value and returns what follows the '='; "--count" does
// not match "--counter=5", and an option that is not given yields null.
const char* Arg(int argc, char** argv, const char* name) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') return argv[i] + length + 1;
    return nullptr;
}

// Loads one picture, scales it to width x height and saves count copies at quality 90 as
// photo000.jpg, photo001.jpg and so on in the folder.
int MakePhotos(const std::string& folder, const char* from, int count, int width, int height) {
    CxImage photo(FORMAT_UNKNOWN);
    if (!from || !photo.LoadFile(from, FORMAT_UNKNOWN) || !photo.ResampleTo(width, height)) {
        std::fprintf(stderr, "cannot read or scale %s\n", from ? from : "(none)");
        return 1;
    }
    photo.SetQuality(90);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo%03d.jpg", i);
        if (!SaveToFile(photo, (folder + name).c_str(), FORMAT_JPEG)) return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* folder = Arg(argc, argv, "--make-photos")) {
        const char* count = Arg(argc, argv, "--count");
        const char* width = Arg(argc, argv, "--width");
        const char* height = Arg(argc, argv, "--height");
        // Missing options default to one photo of 640 x 480.
        return MakePhotos(folder, Arg(argc, argv, "--from"), count ? std::atoi(count) : 1,
                          width ? std::atoi(width) : 640, height ? std::atoi(height) : 480);
    }
    qv::BatchJob job;
    // png8 when --target is missing; a word not in the table matches no entry and leaves the
    // target as the job was built.
    const std::string target = Arg(argc, argv, "--target") ? Arg(argc, argv, "--target") : "png8";
    const struct {
        const char* word;
        qv::TargetFormat target;
    } targets[] = {{"jpeg", qv::TARGET_JPEG},
                   {"j2k", qv::TARGET_JPEG2000},
                   {"png8", qv::TARGET_PNG8},
                   {"png24", qv::TARGET_PNG24},
                   {"gif", qv::TARGET_GIF}};
    for (const auto& t : targets)
        if (target == t.word) job.target.target = t.target;
    if (const char* out = Arg(argc, argv, "--out")) {
        job.useOutputFolder = true;
        job.outputFolder = out;
    }
    job.overwrite = true;
    // Every argument not starting with "--" is a source file.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) != 0) job.sources.push_back(argv[i]);

    DrainingWindow window;
    const auto start = Clock::now();
    if (!window.worker.Start(job, window)) return 1;
    window.Run();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    size_t done = 0;
    for (const qv::CEncodeResult& result : window.worker.Results())
        done += result.m_status == qv::ENCODE_DONE;
    std::printf("files %zu done %zu seconds %.3f longest_gap_ms %.1f\n", job.sources.size(), done, seconds,
                window.LongestGapMs());
    // Exit code 1 when the run cannot start, 2 when any file did not end as ENCODE_DONE.
    return done == job.sources.size() ? 0 : 2;
}
