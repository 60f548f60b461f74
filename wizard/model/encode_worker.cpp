#include "wizard/encode_worker.h"

#include <algorithm>
#include <system_error>

namespace qv {

namespace {

// One call for the window thread and its answer. Shared between both threads, so that a worker
// that stopped waiting (the view was cut off) leaves nothing dangling.
struct Request {
    std::function<int(EncodeView&)> call;
    int answer = 0;
    bool done = false;
};

} // namespace

struct EncodeWorker::State {
    std::mutex mutex;
    std::condition_variable changed; // a call queued or answered, the run ended, the view cut off
    std::deque<std::shared_ptr<Request>> queue;
    bool held = false;
    bool cutOff = false;
    bool ended = false;
    bool endTold = false;
    bool completed = false;
    std::atomic<bool> cancel{false};
    std::atomic<bool> abandon{false}; // the file in hand is given up too
    std::atomic<bool> running{false};
    std::chrono::steady_clock::time_point cancelledAt; // when the cancel was set
    std::function<void()> wake;
    EncodeView* view = nullptr;
    BatchJob job;
    std::vector<CEncodeResult> results;

    // Worker thread: queues `call` and waits for its answer (0 when the view was cut off).
    // With the mutex held.
    void SetCancel() {
        if (cancel) return;
        cancelledAt = std::chrono::steady_clock::now();
        cancel = true;
    }

    int Call(std::function<int(EncodeView&)> call) {
        auto request = std::make_shared<Request>();
        request->call = std::move(call);
        std::unique_lock<std::mutex> lock(mutex);
        if (cutOff) return 0;
        queue.push_back(request);
        changed.notify_all();
        lock.unlock();
        wake();
        lock.lock();
        changed.wait(lock, [&] { return request->done || cutOff; });
        return request->done ? request->answer : 0;
    }
};

namespace {

// The run's reports, each carried to the window thread.
class QueuedReports : public EncodeReports {
public:
    explicit QueuedReports(EncodeWorker::State& state) : m_state(state) {}
    void SetProgress(int position, int range) override {
        m_state.Call([=](EncodeView& view) {
            view.SetProgress(position, range);
            return 0;
        });
    }
    void SetStatus(const std::string& text) override {
        m_state.Call([=](EncodeView& view) {
            view.SetStatus(text);
            return 0;
        });
    }
    void AppendLog(const std::string& text) override {
        m_state.Call([=](EncodeView& view) {
            view.AppendLog(text);
            return 0;
        });
    }
    bool AskOverwrite(const std::string& outputName) override {
        EncodeWorker::State* state = &m_state;
        // A cancel confirmed while this question waited answers it No: the wizard is closing.
        return m_state.Call([=](EncodeView& view) {
            return !state->cancel && view.AskOverwrite(outputName) ? 1 : 0;
        }) == 1;
    }

private:
    EncodeWorker::State& m_state;
};

} // namespace

EncodeWorker::EncodeWorker(std::function<void()> wake) : m_state(std::make_shared<State>()) {
    m_state->wake = std::move(wake);
}

EncodeWorker::~EncodeWorker() {
    // A worker left to end on its own (its thread let go) is not waited for again.
    if (m_thread.joinable()) Finish();
}

bool EncodeWorker::Start(BatchJob job, EncodeView& view) {
    if (Running()) return false;
    if (m_thread.joinable()) m_thread.join();
    auto state = std::make_shared<State>();
    state->wake = m_state->wake;
    state->held = m_state->held; // a question open before the start holds the new run too
    state->view = &view;
    state->job = std::move(job);
    state->running = true; // before the thread can clear it
    m_state = state;
    try {
        m_thread = std::thread([state] {
            QueuedReports reports(*state);
            const bool completed =
                EncodeAll(state->job, reports, state->cancel, state->results, nullptr, &state->abandon);
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->completed = completed;
                state->ended = true;
                state->running = false;
                state->changed.notify_all();
            }
            state->wake();
        });
    } catch (const std::system_error&) {
        state->running = false;
        return false;
    }
    return true;
}

bool EncodeWorker::Running() const {
    return m_state->running;
}

void EncodeWorker::Drain() {
    const std::shared_ptr<State> state = m_state;
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->held && !state->cutOff) {
        if (!state->queue.empty()) {
            std::shared_ptr<Request> request = state->queue.front();
            state->queue.pop_front();
            lock.unlock();
            const int answer = request->call(*state->view);
            lock.lock();
            request->answer = answer;
            request->done = true;
            state->changed.notify_all();
            continue;
        }
        if (state->ended && !state->endTold) {
            state->endTold = true;
            const bool completed = state->completed && !state->cancel;
            lock.unlock();
            if (m_thread.joinable()) m_thread.join();
            state->view->RunEnded(completed);
            return;
        }
        break;
    }
}

void EncodeWorker::Hold() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->held = true;
}

void EncodeWorker::Release(bool cancel) {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (cancel) m_state->SetCancel();
        m_state->held = false;
    }
    // The calls that waited run from the window thread's next turn, not inside the caller.
    m_state->wake();
}

bool EncodeWorker::Held() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->held;
}

bool EncodeWorker::Finish(std::chrono::milliseconds limit, std::chrono::milliseconds fileInHand) {
    const std::shared_ptr<State> state = m_state;
    std::chrono::steady_clock::time_point deadline, giveUp;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->cutOff) return false;
        state->SetCancel();
        state->held = false;
        deadline = state->cancelledAt + limit;
        giveUp = state->cancelledAt + fileInHand;
    }
    for (;;) {
        // No time is left to finish the file in hand: the worker gives it up at its next step.
        if (std::chrono::steady_clock::now() >= giveUp) state->abandon = true;
        Drain();
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->endTold || (!state->running && !m_thread.joinable())) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            state->cutOff = true;
            state->queue.clear();
            state->changed.notify_all();
            lock.unlock();
            // It ends on its own, holding its state; it no longer reaches the view.
            if (m_thread.joinable()) m_thread.detach();
            return false;
        }
        const auto until = state->abandon ? deadline : std::min(giveUp, deadline);
        state->changed.wait_until(lock, until, [&] { return !state->queue.empty() || state->ended; });
    }
}

const std::vector<CEncodeResult>& EncodeWorker::Results() const {
    return m_state->results;
}

} // namespace qv
