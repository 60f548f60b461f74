#include "encode_at_once.h"

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/encode.h"

namespace qv {

namespace {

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
    std::vector<std::string> errors; // why a loaded picture could not be encoded

    explicit Turns(size_t count)
        : ready(count, 0), dropped(count, 0), bytes(count), sizes(count, 0), errors(count) {}

    void Keep(size_t i, Bytes encoded, int32_t size, std::string error) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!dropped[i]) {
            bytes[i] = std::move(encoded);
            sizes[i] = size;
            errors[i] = std::move(error);
        }
        ready[i] = 1;
        changed.notify_all();
    }
    // Waits for file i's encoding and takes it.
    Bytes Take(size_t i, int32_t& size, std::string& error) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready[i] != 0; });
        size = sizes[i];
        error = std::move(errors[i]);
        return std::move(bytes[i]);
    }
    void Drop(size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        dropped[i] = 1;
        bytes[i].reset();
    }
};

} // namespace

bool EncodeAtOnce(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
                  std::vector<CEncodeResult>& results, const FileBatchLimits& batchLimits,
                  ConvertWatch* watch, bool& ran) {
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

    Turns turns(count);
    std::atomic<size_t> turn{0}; // the file whose turn has come
    FileBatch batch(after, limits, [&](size_t i) {
        // After a confirmed cancel only the file in hand is wanted: the files past it are given
        // up, each at its next step, and a picture of theirs still waiting for memory is not
        // decoded. The run cannot come to them: it ends before the next turn.
        const auto noticeCancel = [&] {
            if (cancel) batch.GiveUpFrom(turn + 1);
        };
        const auto wanted = [&] {
            noticeCancel();
            return !FileBatch::GivenUp();
        };
        uint8_t* raw = nullptr;
        int32_t size = 0;
        std::string error;
        if (wanted()) {
            CxImage image(FORMAT_UNKNOWN);
            const bool read = image.LoadFile(job.sources[i].c_str(), FORMAT_UNKNOWN);
            TellStep(watch, i, ConvertStep::Read, read);
            if (read && wanted()) {
                bool outOfMemory = false;
                const bool prepared = PrepareForTarget(image, job.target, &outOfMemory);
                TellStep(watch, i, ConvertStep::Prepare, prepared);
                if (!prepared) {
                    error = SaveFailureReason(image, outOfMemory);
                } else if (wanted()) {
                    if (!EncodeToMemory(image, raw, size, format)) {
                        raw = nullptr;
                        error = SaveFailureReason(image, outOfMemory);
                    }
                    TellStep(watch, i, ConvertStep::Encode, raw != nullptr);
                }
            }
        }
        turns.Keep(i, Bytes(raw), size, std::move(error));
        // Before this file's share of the memory goes back: a picture waiting for it is then not
        // decoded for nothing.
        noticeCancel();
    });
    ran = batch.Threaded();
    if (!ran) return false;

    const int total = int(count);
    reports.SetProgress(0, total);
    bool ended = true;
    for (size_t i = 0; i < count; ++i) {
        // The turn is set before the cancel is looked at: a worker that sees the cancel and an
        // older turn gives up a file this loop will not reach.
        turn = i;
        if (cancel) {
            ended = false;
            break;
        }
        reports.SetProgress(int(i), total);
        reports.SetStatus(FormatEncodeText(kStringEncodingImage, int(i) + 1, total));

        CEncodeResult result;
        result.m_sourcePath = job.sources[i];
        result.m_outputPath = outputs[i];
        // The earlier files that touch this one's paths are on disk, as in a serial run.
        batch.WaitReleased(after[i]);
        if (ReadyToConvert(job, reports, cancel, result)) {
            // Written at its turn, as file after file writes it; the encoding was done ahead.
            int32_t size = 0;
            std::string saveError;
            const Bytes encoded = turns.Take(i, size, saveError);
            if (encoded && SaveBytesToFile(encoded.get(), size_t(size), outputs[i].c_str(), saveError))
                result.m_status = ENCODE_DONE;
            batch.Release(i);
            // Why a file could not be written (a full disk, a missing folder) stands on its line.
            if (result.m_status != ENCODE_DONE && !saveError.empty())
                reports.AppendLog(" (" + saveError + ")");
            reports.AppendLog("\n");
        } else {
            turns.Drop(i);
            batch.Release(i);
        }
        results.push_back(std::move(result));
    }
    batch.Stop(); // the files still ahead are left unread
    if (!ended) return false;
    reports.SetProgress(total, total);
    return !cancel;
}

} // namespace qv
