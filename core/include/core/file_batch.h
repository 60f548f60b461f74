#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv {

// How many files a batch converts at once.
struct FileBatchLimits {
    unsigned threads = 1; // workers; 1 runs each file on the caller's thread in WaitDone
    // Bytes the pictures in work may take together: a picture counts as its 24-bit frame times
    // framesPerPicture. A picture larger than the whole budget still runs, alone.
    uint64_t memoryBudget = 0;
    double framesPerPicture = 1.5;
    // How far past the last released file a worker may start (bounds what waits for release).
    size_t lookahead = 32;
};

// The limits for a batch of the shared thread budget: one worker a thread, a memory budget of
// at most 192 MiB (a quarter of the available memory when that is less).
FileBatchLimits DefaultFileBatchLimits(double framesPerPicture);
// A file's cost in 24-bit frames of its picture while it is converted to `format`.
double FramesPerPictureFor(int format);

// For each file, the last earlier file that shares one of its keys (-1 when none). Keys name
// what a file reads or writes, so a file waits for every earlier one that touches the same path.
std::vector<long> EarlierSharers(const std::vector<std::vector<std::string>>& keys);
// The keys of a path: its spelling with the folder resolved through links and the letters
// lower-cased, and when it exists, its device and inode.
std::vector<std::string> PathKeys(const std::string& path);

// Converts files on several threads while the caller goes through them in order. work(i) runs
// once for each file, started in index order; file i starts only once after[i] (an earlier
// index, or -1) has been released and no more than `lookahead` files past the released ones.
// While work(i) runs, the first picture it decodes waits for room in the memory budget.
class FileBatch {
public:
    // Who releases a file: the caller with Release, or the batch as soon as work(i) returns.
    enum class ReleasedBy { Caller, Return };
    FileBatch(std::vector<long> after, FileBatchLimits limits, std::function<void(size_t)> work,
              ReleasedBy releasedBy = ReleasedBy::Caller);
    // Stops starting files and waits for those in work.
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // False when no worker runs: WaitDone then runs each file itself.
    bool Threaded() const { return !m_workers.empty(); }
    // Returns once work(i) has returned (with one thread: runs it). Calls come in index order.
    void WaitDone(size_t i);
    // File i's effects are final (its output written): files that wait for it may start.
    void Release(size_t i);
    // Returns once file i (-1: none) has been released.
    void WaitReleased(long i);
    // Files from `first` on are given up: none of them starts any more, and a picture of theirs
    // that waits for room in the memory budget, or comes to it later, is refused (its reader
    // fails before it decodes anything). Work already running for them sees GivenUp(). Files
    // before `first` go on as before. WaitDone must not be called for a file given up.
    void GiveUpFrom(size_t first);
    // No file starts any more and every file is given up; WaitDone must not be called after it.
    void Stop();

    // From inside work(i): the file's pictures are gone, so its share of the memory budget goes
    // back now rather than when work(i) returns (for work that waits after its pictures).
    static void PicturesDone();
    // From inside work(i): file i was given up (GiveUpFrom, Stop), so its work may end at its
    // next step. False outside a worker.
    static bool GivenUp();

    // The memory gate, for the picture hook (defined beside the code).
    struct Gate;

private:
    void Work();
    bool MayStart(size_t i) const;
    void MarkReleased(size_t i); // with m_mutex held

    std::vector<long> m_after;
    FileBatchLimits m_limits;
    std::function<void(size_t)> m_work;
    ReleasedBy m_releasedBy;
    std::unique_ptr<Gate> m_gate;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char> m_done, m_released;
    size_t m_next = 0;              // the next file a worker takes
    size_t m_releasedUpTo = 0;      // every file below it is released
    size_t m_giveUpFrom = SIZE_MAX; // no file from it on starts
    bool m_stopped = false;
    std::vector<std::thread> m_workers;
};

} // namespace qv
