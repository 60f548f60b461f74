#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "wizard/encode_run.h"

// The encoding run on a thread of its own. The worker never touches a window: each report is a
// call queued for the window thread, which runs it in Drain() while the worker waits for it. While
// the window thread holds the queue (a cancel question is open) no call runs, so the worker stands
// still at its next report.
namespace qv {

// The window thread's side of a run: the page that shows it.
class EncodeView : public EncodeReports {
public:
    // The run has ended (after its last record): `completed` is false when it was cancelled.
    virtual void RunEnded(bool completed) = 0;
};

class EncodeWorker {
public:
    // `wake` is called from the worker thread whenever a call waits in the queue; it should make
    // the window thread call Drain() soon (it must not run the call itself).
    explicit EncodeWorker(std::function<void()> wake);
    // Waits for a running worker as Finish() does, then lets it go; one that a Finish already let
    // go is not waited for again.
    ~EncodeWorker();

    // Starts a run over `job` reporting to `view`; the records of an earlier run are dropped.
    // False when a run is still going or the thread cannot be started.
    bool Start(BatchJob job, EncodeView& view);
    bool Running() const;

    // Window thread: runs the calls waiting in the queue, unless held. The end of a run is handled
    // here too: the thread is joined and the view told.
    void Drain();
    // Holds the queue for a question; Release(true) also stops the run before its next file.
    void Hold();
    void Release(bool cancel);
    bool Held() const;

    // How long a cancelled run may take to end, counted from the confirmed cancel: well inside the
    // 30 seconds after which the program must have ended.
    static constexpr std::chrono::milliseconds kWindDown{25000};
    // How long of that the file in hand may take to be finished; past it, it is abandoned.
    static constexpr std::chrono::milliseconds kFileInHand{20000};

    // Window thread, when the page goes away: stops the run before its next file and waits for it
    // until `limit` has passed since the cancel was confirmed (since now, when none was), running
    // its calls meanwhile. Once `fileInHand` has passed as well, the file in hand is given up at
    // its next step and nothing more is written. When the time runs out the view is cut off
    // (later calls do nothing, questions answer No) and the thread is left to end on its own: it
    // must then end with the program, at once. True when the worker ended in time.
    bool Finish(std::chrono::milliseconds limit = kWindDown,
                std::chrono::milliseconds fileInHand = kFileInHand);

    // The records of the last run, in source order; complete once the view was told the end.
    const std::vector<CEncodeResult>& Results() const;

    // What the worker and the window thread share (defined beside the code).
    struct State;

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace qv
