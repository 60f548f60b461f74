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

// A file encoded into memory ahead of its turn, or why it was not.
struct Encoded {
    Bytes bytes;
    int32_t size = 0;
    std::string error; // why a file could not be read or encoded, where the log tells it
};

// Each file's encoding as the workers leave it, and the writes this thread has decided on.
struct Turns {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> ready;   // read and encoded (or failed to): only the write is left
    std::vector<char> dropped; // its turn came without a write: its bytes are not kept
    std::vector<Encoded> files;

    explicit Turns(size_t count) : ready(count, 0), dropped(count, 0), files(count) {}

    void Keep(size_t i, Encoded encoded) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!dropped[i]) files[i] = std::move(encoded);
        ready[i] = 1;
        changed.notify_all();
    }
    // Waits for file i's encoding and takes it.
    Encoded Take(size_t i) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready[i] != 0; });
        return std::move(files[i]);
    }
    void Drop(size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        dropped[i] = 1;
        files[i] = Encoded{};
    }
};

// A file's work on a batch worker: read, prepared and encoded into memory, each step only while
// the file is still wanted.
Encoded EncodeAhead(const std::string& source, const TargetJob& target, ConvertWatch* watch, size_t file,
                    const StillWanted& wanted) {
    Encoded encoded;
    CxImage image(FORMAT_UNKNOWN);
    const PreparedFile prepared = ReadAndPrepare(source, target, image, watch, file, wanted);
    encoded.error = prepared.error;
    if (!prepared.ready || !wanted()) return encoded;
    uint8_t* raw = nullptr;
    if (EncodeToMemory(image, raw, encoded.size, Target(target.target).format))
        encoded.bytes.reset(raw);
    else
        encoded.error = SaveFailureReason(image, prepared.outOfMemory);
    TellStep(watch, file, ConvertStep::Encode, encoded.bytes != nullptr);
    return encoded;
}

// One run of several files at once: the batch's workers encode ahead, this thread takes each
// file's turn in order.
class AtOnceRun {
public:
    AtOnceRun(const BatchJob& job, EncodeReports& reports, const RunStops& stops, ConvertWatch* watch)
        : m_job(job), m_reports(reports), m_stops(stops), m_watch(watch), m_turns(job.sources.size()) {
        PlanPaths();
    }

    bool Run(std::vector<CEncodeResult>& results, const FileBatchLimits& batchLimits, bool& ran) {
        FileBatchLimits limits = batchLimits;
        // Encoded files wait in memory for their turn: not many more than the workers.
        limits.lookahead = 2 * size_t(limits.threads);
        FileBatch batch(m_after, limits, [&](size_t i) { WorkAhead(batch, i); });
        ran = batch.Threaded();
        if (!ran) return false;
        const bool ended = TakeTurns(batch, results);
        batch.Stop(); // the files still ahead are left unread
        return ended && !m_stops.cancel;
    }

private:
    // Each file's output, and the earlier file it must wait for: the last one that reads or
    // writes one of its paths.
    void PlanPaths() {
        const size_t count = m_job.sources.size();
        m_outputs.resize(count);
        std::vector<std::vector<std::string>> keys(count);
        for (size_t i = 0; i < count; ++i) {
            m_outputs[i] = OutputPathFor(m_job, m_job.sources[i]);
            keys[i] = PathKeys(m_job.sources[i]);
            if (!m_outputs[i].empty())
                for (std::string& key : PathKeys(m_outputs[i]))
                    keys[i].push_back(std::move(key));
        }
        m_after = EarlierSharers(keys);
    }

    // After a confirmed cancel only the file in hand is wanted: the files past it are given up,
    // each at its next step, and a picture of theirs still waiting for memory is not decoded. The
    // run cannot come to them: it ends before the next turn.
    void NoticeCancel(FileBatch& batch) const {
        if (m_stops.cancel) batch.GiveUpFrom(m_turn + 1);
    }

    // Batch worker: file i encoded ahead of its turn, kept for it.
    void WorkAhead(FileBatch& batch, size_t i) {
        // The file in hand is wanted too until it is abandoned.
        const StillWanted wanted = [&] {
            NoticeCancel(batch);
            return !FileBatch::GivenUp() && !m_stops.Abandoned();
        };
        Encoded encoded;
        if (wanted()) encoded = EncodeAhead(m_job.sources[i], m_job.target, m_watch, i, wanted);
        m_turns.Keep(i, std::move(encoded));
        // Before this file's share of the memory goes back: a picture waiting for it is then not
        // decoded for nothing.
        NoticeCancel(batch);
    }

    // This thread: the files' turns in order, as a serial run takes them. False when the run
    // ended early.
    bool TakeTurns(FileBatch& batch, std::vector<CEncodeResult>& results) {
        const int total = int(m_job.sources.size());
        m_reports.SetProgress(0, total);
        for (size_t i = 0; i < m_job.sources.size(); ++i) {
            // The turn is set before the cancel is looked at: a worker that sees the cancel and
            // an older turn gives up a file this loop will not reach.
            m_turn = i;
            if (m_stops.cancel) return false;
            m_reports.SetProgress(int(i), total);
            m_reports.SetStatus(FormatEncodeText(kStringEncodingImage, int(i) + 1, total));
            results.push_back(TakeTurn(batch, i));
        }
        m_reports.SetProgress(total, total);
        return true;
    }

    // File i's turn: asked about, then written at its turn, as file after file writes it (the
    // encoding was done ahead), or dropped.
    CEncodeResult TakeTurn(FileBatch& batch, size_t i) {
        CEncodeResult result;
        result.m_sourcePath = m_job.sources[i];
        result.m_outputPath = m_outputs[i];
        // The earlier files that touch this one's paths are on disk, as in a serial run.
        batch.WaitReleased(m_after[i]);
        if (!ReadyToConvert(m_job, m_reports, m_stops.cancel, result)) {
            m_turns.Drop(i);
            batch.Release(i);
            return result;
        }
        Encoded encoded = m_turns.Take(i);
        if (encoded.bytes && !m_stops.Abandoned() &&
            SaveBytesToFile(encoded.bytes.get(), size_t(encoded.size), m_outputs[i].c_str(), encoded.error))
            result.m_status = ENCODE_DONE;
        batch.Release(i);
        EndLogLine(m_reports, result.m_status == ENCODE_DONE ? std::string() : encoded.error);
        return result;
    }

    const BatchJob& m_job;
    EncodeReports& m_reports;
    const RunStops& m_stops;
    ConvertWatch* m_watch;
    std::vector<std::string> m_outputs;
    std::vector<long> m_after;
    Turns m_turns;
    std::atomic<size_t> m_turn{0}; // the file whose turn has come
};

} // namespace

bool EncodeAtOnce(const BatchJob& job, EncodeReports& reports, const RunStops& stops,
                  std::vector<CEncodeResult>& results, const FileBatchLimits& limits, ConvertWatch* watch,
                  bool& ran) {
    AtOnceRun run(job, reports, stops, watch);
    return run.Run(results, limits, ran);
}

} // namespace qv
