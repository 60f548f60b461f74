#include "encode_at_once.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/encode.h"

namespace qv {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

enum class Verdict { Pending, Write, Drop };

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};

// What this thread decided about each file, and what the workers made of it.
struct Turns {
    std::mutex mutex;
    std::condition_variable decided;
    std::vector<Verdict> verdicts;
    std::vector<int> statuses;
    std::vector<char> ready; // read and encoded (or failed to): only the write is left
    bool stopped = false;    // every file without a verdict is dropped

    explicit Turns(size_t count)
        : verdicts(count, Verdict::Pending), statuses(count, ENCODE_FAILED), ready(count, 0) {}

    void MarkReady(size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        ready[i] = 1;
        decided.notify_all();
    }
    void AwaitReady(size_t i) {
        std::unique_lock<std::mutex> lock(mutex);
        decided.wait(lock, [&] { return ready[i] != 0; });
    }

    void Decide(size_t i, Verdict verdict) {
        std::lock_guard<std::mutex> lock(mutex);
        verdicts[i] = verdict;
        decided.notify_all();
    }
    Verdict Await(size_t i) {
        std::unique_lock<std::mutex> lock(mutex);
        decided.wait(lock, [&] { return stopped || verdicts[i] != Verdict::Pending; });
        return verdicts[i] == Verdict::Write ? Verdict::Write : Verdict::Drop;
    }
    bool Stopped() {
        std::lock_guard<std::mutex> lock(mutex);
        return stopped;
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
        decided.notify_all();
    }
};

} // namespace

bool EncodeAllAtOnce(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
                     std::vector<CEncodeResult>& results, const FileBatchLimits& limits, bool& ran) {
    const size_t count = job.sources.size();
    std::vector<std::string> outputs(count);
    std::vector<std::vector<std::string>> keys(count);
    for (size_t i = 0; i < count; ++i) {
        outputs[i] = OutputPathFor(job, job.sources[i]);
        keys[i] = PathKeys(job.sources[i]);
        if (!outputs[i].empty())
            for (std::string& key : PathKeys(outputs[i]))
                keys[i].push_back(std::move(key));
    }
    const std::vector<long> after = EarlierSharers(keys);
    const int format = Target(job.target.target).format;

    const size_t first = results.size();
    Turns turns(count);
    auto batch = std::make_unique<FileBatch>(
        after, limits,
        [&](size_t i) {
            uint8_t* raw = nullptr;
            int32_t size = 0;
            bool encoded = false;
            if (!turns.Stopped()) { // a cancel spares the file whose turn has come
                CxImage image(FORMAT_UNKNOWN);
                if (image.LoadFile(job.sources[i].c_str(), FORMAT_UNKNOWN)) {
                    PrepareForTarget(image, job.target);
                    encoded = EncodeToMemory(image, raw, size, format);
                }
            }
            std::unique_ptr<uint8_t, FreeBuffer> bytes(raw);
            FileBatch::PicturesDone(); // only the encoded bytes wait for the turn
            turns.MarkReady(i);
            int status = ENCODE_FAILED;
            if (turns.Await(i) == Verdict::Write && encoded) {
                std::string reason;
                if (SaveBytesToFile(bytes.get(), size_t(size), outputs[i].c_str(), reason))
                    status = ENCODE_DONE;
            }
            bytes.reset();
            std::lock_guard<std::mutex> lock(turns.mutex);
            turns.statuses[i] = status;
        },
        FileBatch::ReleasedBy::Return);
    ran = batch->Threaded();
    if (!ran) return false;

    const int total = int(count);
    reports.SetProgress(0, total);
    bool ended = true;
    std::vector<char> written(count, 0); // converted here: the record takes the worker's status
    for (size_t i = 0; i < count; ++i) {
        if (cancel) {
            ended = false;
            break;
        }
        reports.SetProgress(int(i), total);
        reports.SetStatus(FormatEncodeText(kStringEncodingImage, int(i) + 1, total));

        CEncodeResult result;
        result.m_sourcePath = job.sources[i];
        result.m_outputPath = outputs[i];
        const std::string outputName = FileNameOf(result.m_outputPath);
        // The earlier files that touch this one's paths are on disk, as in a serial run.
        batch->WaitReleased(after[i]);
        bool convert = true;
        if (IsSameFile(result.m_sourcePath, result.m_outputPath)) {
            reports.AppendLog(FormatEncodeText(kStringSkipSame, outputName));
            result.m_status = ENCODE_SKIPPED_SAME;
            convert = false;
        } else if (!job.overwrite && Exists(result.m_outputPath)) {
            const bool yes = !cancel && reports.AskOverwrite(outputName);
            if (!yes) {
                reports.AppendLog(
                    FormatEncodeText(kStringSkipDeclined, result.m_sourcePath, result.m_outputPath));
                result.m_status = ENCODE_SKIPPED_DECLINED;
                convert = false;
            }
        }
        if (convert) {
            reports.AppendLog(
                FormatEncodeText(kStringConverting, FileNameOf(result.m_sourcePath), outputName));
            // The log moves as the files are converted; their writes go on beside the next reports.
            turns.AwaitReady(i);
            turns.Decide(i, Verdict::Write);
            written[i] = 1;
            reports.AppendLog("\n");
        } else {
            turns.Decide(i, Verdict::Drop);
        }
        results.push_back(std::move(result));
    }
    for (size_t i = 0; i < count; ++i)
        if (written[i]) batch->WaitDone(i);
    turns.Stop(); // the files still ahead are dropped
    batch.reset();
    for (size_t i = 0; i < count && first + i < results.size(); ++i)
        if (written[i]) results[first + i].m_status = turns.statuses[i];
    if (!ended) return false;
    reports.SetProgress(total, total);
    return !cancel;
}

} // namespace qv
