#include "encode_at_once.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/encode.h"

namespace qv {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t, FreeBuffer>;

// Each file's encoding as the workers leave it, and the writes this thread has decided on.
struct Turns {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> ready;   // read and encoded (or failed to): only the write is left
    std::vector<char> dropped; // its turn came without a write: its bytes are not kept
    std::vector<Bytes> bytes;
    std::vector<int32_t> sizes;
    std::vector<int> statuses;
    std::deque<size_t> writes; // decided, not yet taken by a writer
    bool noMoreWrites = false;
    bool stopped = false; // files not yet read are left alone

    explicit Turns(size_t count)
        : ready(count, 0), dropped(count, 0), bytes(count), sizes(count, 0), statuses(count, ENCODE_FAILED) {}

    void Keep(size_t i, Bytes encoded, int32_t size) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!dropped[i]) {
            bytes[i] = std::move(encoded);
            sizes[i] = size;
        }
        ready[i] = 1;
        changed.notify_all();
    }
    void AwaitReady(size_t i) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready[i] != 0; });
    }
    void Drop(size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        dropped[i] = 1;
        bytes[i].reset();
    }
    void Write(size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        writes.push_back(i);
        changed.notify_all();
    }
    // A writer's next file; false once every decided write has been taken.
    bool NextWrite(size_t& i, Bytes& encoded, int32_t& size) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !writes.empty() || noMoreWrites; });
        if (writes.empty()) return false;
        i = writes.front();
        writes.pop_front();
        encoded = std::move(bytes[i]);
        size = sizes[i];
        return true;
    }
    void EndWrites() {
        std::lock_guard<std::mutex> lock(mutex);
        noMoreWrites = true;
        changed.notify_all();
    }
    bool Stopped() {
        std::lock_guard<std::mutex> lock(mutex);
        return stopped;
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
};

} // namespace

bool EncodeAllAtOnce(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
                     std::vector<CEncodeResult>& results, const FileBatchLimits& batchLimits, bool& ran) {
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
    FileBatchLimits limits = batchLimits;
    // Encoded files wait in memory for their turn: not many more than the workers.
    limits.lookahead = 2 * size_t(limits.threads);

    const size_t first = results.size();
    Turns turns(count);
    FileBatch batch(after, limits, [&](size_t i) {
        uint8_t* raw = nullptr;
        int32_t size = 0;
        if (!turns.Stopped()) { // a cancel spares the file whose turn has come
            CxImage image(FORMAT_UNKNOWN);
            if (image.LoadFile(job.sources[i].c_str(), FORMAT_UNKNOWN)) {
                PrepareForTarget(image, job.target);
                if (!EncodeToMemory(image, raw, size, format)) raw = nullptr;
            }
        }
        Bytes encoded(raw);
        turns.Keep(i, std::move(encoded), size);
    });
    ran = batch.Threaded();
    if (!ran) return false;

    // The writes run beside the reports of the next files; each file is released once written.
    std::vector<std::thread> writers;
    for (unsigned w = 0; w < limits.threads; ++w) {
        try {
            writers.emplace_back([&] {
                size_t i = 0;
                Bytes encoded;
                int32_t size = 0;
                while (turns.NextWrite(i, encoded, size)) {
                    std::string reason;
                    const bool saved =
                        encoded && SaveBytesToFile(encoded.get(), size_t(size), outputs[i].c_str(), reason);
                    encoded.reset();
                    {
                        std::lock_guard<std::mutex> lock(turns.mutex);
                        turns.statuses[i] = saved ? ENCODE_DONE : ENCODE_FAILED;
                    }
                    batch.Release(i);
                }
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    if (writers.empty()) {
        turns.Stop();
        ran = false;
        return false;
    }

    const int total = int(count);
    reports.SetProgress(0, total);
    bool ended = true;
    std::vector<char> written(count, 0); // converted here: the record takes the writer's status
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
        batch.WaitReleased(after[i]);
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
            turns.Write(i);
            written[i] = 1;
            reports.AppendLog("\n");
        } else {
            turns.Drop(i);
            batch.Release(i);
        }
        results.push_back(std::move(result));
    }
    turns.EndWrites(); // the writers end once every decided write is done
    for (std::thread& writer : writers)
        writer.join();
    turns.Stop(); // the files still ahead are left unread
    batch.Stop();
    for (size_t i = 0; i < count && first + i < results.size(); ++i)
        if (written[i]) results[first + i].m_status = turns.statuses[i];
    if (!ended) return false;
    reports.SetProgress(total, total);
    return !cancel;
}

} // namespace qv
