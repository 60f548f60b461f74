#include "system/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "system/processor_load.h"

namespace qv {

namespace {

constexpr unsigned kMaxThreads = 256;

unsigned DefaultBudget() {
    if (const char* text = std::getenv("QV_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n > 0) return n > long(kMaxThreads) ? kMaxThreads : unsigned(n);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : (cores > kMaxThreads ? kMaxThreads : cores);
}

std::atomic<unsigned> g_budget{0}; // 0: not chosen yet

// The machine as tests describe it; 0 and null: the machine's own.
std::atomic<unsigned> g_testProcessors{0};
std::atomic<unsigned (*)()> g_testRunnable{nullptr};

// The calling thread's steps take every thread the budget gives, whatever the machine's load.
thread_local bool t_loadIgnored = false;

// The calling thread holds a seat: a file worker, a pool worker in a task, a step's caller.
thread_local bool t_seated = false;
// Steps with helpers that the calling thread holds.
thread_local unsigned t_stepsHeld = 0;

// Threads of the machine running or waiting to run now: the least of a few looks, so that a
// thread passing through does not count.
unsigned RunnableNow() {
    if (unsigned (*fake)() = g_testRunnable.load(std::memory_order_relaxed)) return fake();
    unsigned running = RunnableThreads();
    for (int look = 0; look < 2 && running > 1; ++look)
        running = std::min(running, RunnableThreads());
    return running;
}

unsigned Processors() {
    const unsigned fake = g_testProcessors.load(std::memory_order_relaxed);
    return fake ? fake : OnlineProcessors();
}

// One step's call of Run: its tasks go out by an atomic counter, so a worker that joins late
// simply takes the next one.
struct Job {
    const std::function<void(unsigned)>* task = nullptr;
    unsigned count = 0;
    std::atomic<unsigned> next{0};
    unsigned openSeats = 0; // helpers that may still join; under the pool's mutex
    unsigned seated = 0;    // helpers inside; under the pool's mutex

    void Run() {
        for (unsigned i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            (*task)(i);
    }
};

// The seats and the worker threads that help steps. Steps of several threads run side by side,
// each with the helpers its seats give it.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_workers)
            t.join();
    }

    // Seats for up to `wanted` threads beside the caller, by the budget and the free processors;
    // with `dryRun` only counted. `callerSeat` also takes a seat for an unseated caller once any
    // helper is given.
    unsigned Reserve(unsigned wanted, bool callerSeat, bool ignoreLoad, bool dryRun) {
        const unsigned budget = ThreadBudget();
        if (wanted == 0 || budget < 2) return 0;
        const unsigned runnable = ignoreLoad ? 0 : RunnableNow();
        const unsigned processors = Processors();
        std::lock_guard<std::mutex> lock(m_mutex);
        const unsigned self = t_seated ? 0 : 1;
        const unsigned ours = m_used + self;
        // Our own seated threads are among the runnable ones; the rest belong to other programs.
        const unsigned allowed = WorkersForLoad(budget, processors, runnable, ours);
        const unsigned granted = allowed > ours ? std::min(wanted, allowed - ours) : 0;
        if (!dryRun && granted > 0) m_used += granted + (callerSeat ? self : 0);
        return granted;
    }

    void Free(unsigned seats) {
        if (seats == 0) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_used -= seats;
        }
        m_freed.notify_all();
    }

    bool TryTakeSeat() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_used >= ThreadBudget()) return false;
        ++m_used;
        return true;
    }

    void TakeSeat() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_freed.wait(lock, [this] { return m_used < ThreadBudget(); });
        ++m_used;
    }

    void WaitForFreeSeat() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_freed.wait(lock, [this] { return m_used < ThreadBudget(); });
    }

    unsigned SeatsInUse() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_used;
    }

    // Runs the job on the calling thread and up to `helpers` workers.
    void Serve(Job& job, unsigned helpers) {
        helpers = std::min(helpers, job.count - 1);
        if (helpers == 0) {
            job.Run();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job.openSeats = helpers;
            m_openSeats += helpers;
            m_open.push_back(&job);
            Grow(m_busy + m_openSeats);
        }
        if (helpers == 1)
            m_wake.notify_one();
        else
            m_wake.notify_all();
        job.Run();
        std::unique_lock<std::mutex> lock(m_mutex);
        // No one joins a finished job.
        m_openSeats -= job.openSeats;
        job.openSeats = 0;
        m_open.erase(std::remove(m_open.begin(), m_open.end(), &job), m_open.end());
        m_left.wait(lock, [&] { return job.seated == 0; });
    }

private:
    // Called with the mutex held. A thread that cannot be started leaves the pool smaller; the
    // steps then run on fewer threads.
    void Grow(unsigned needed) {
        needed = std::min(needed, kMaxThreads);
        while (m_workers.size() < needed) {
            try {
                m_workers.emplace_back([this] { Work(); });
            } catch (...) {
                return;
            }
        }
    }

    void Work() {
        t_seated = true; // a worker runs only in the seat a step took for it
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_openSeats > 0; });
            if (m_stop) return;
            Job* job = m_open.front();
            --m_openSeats;
            if (--job->openSeats == 0) m_open.erase(m_open.begin());
            ++job->seated;
            ++m_busy;
            lock.unlock();
            job->Run();
            lock.lock();
            --m_busy;
            if (--job->seated == 0) m_left.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_left, m_freed;
    std::vector<std::thread> m_workers;
    std::vector<Job*> m_open; // jobs with open seats, oldest first
    unsigned m_openSeats = 0; // of all open jobs
    unsigned m_busy = 0;      // workers inside a job
    unsigned m_used = 0;      // seats held
    bool m_stop = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

unsigned ThreadBudget() {
    unsigned budget = g_budget.load(std::memory_order_relaxed);
    if (budget == 0) {
        budget = DefaultBudget();
        g_budget.store(budget, std::memory_order_relaxed);
    }
    return budget;
}

void SetThreadBudget(unsigned threads) {
    g_budget.store(threads == 0 ? DefaultBudget() : (threads > kMaxThreads ? kMaxThreads : threads),
                   std::memory_order_relaxed);
}

ParallelStep::ParallelStep(unsigned wanted) : m_wasSeated(t_seated) {
    if (wanted < 2) return;
    m_helpers = ThePool().Reserve(wanted - 1, true, MachineLoadIgnoredForTesting(), false);
    if (m_helpers == 0) return;
    m_callerSeatTaken = !m_wasSeated;
    t_seated = true;
    ++t_stepsHeld;
}

ParallelStep::~ParallelStep() {
    if (m_helpers == 0) return;
    ThePool().Free(m_helpers + (m_callerSeatTaken ? 1 : 0));
    t_seated = m_wasSeated;
    --t_stepsHeld;
}

void ParallelStep::Run(unsigned count, const std::function<void(unsigned)>& task) {
    if (count == 0) return;
    Job job;
    job.task = &task;
    job.count = count;
    ThePool().Serve(job, m_helpers);
}

void ParallelFor(unsigned count, const std::function<void(unsigned)>& task) {
    ParallelStep step(count);
    step.Run(count, task);
}

unsigned StepThreadsNow(unsigned wanted) {
    if (wanted < 2) return wanted;
    return 1 + ThePool().Reserve(wanted - 1, true, MachineLoadIgnoredForTesting(), true);
}

ThreadLease::ThreadLease(unsigned wanted)
    : m_count(ThePool().Reserve(wanted, false, MachineLoadIgnoredForTesting(), false)) {}

ThreadLease::~ThreadLease() {
    ThePool().Free(m_count);
}

LibraryThreads::LibraryThreads() : m_step(ThreadBudget()) {}
LibraryThreads::LibraryThreads(unsigned wanted) : m_step(wanted) {}

BudgetSeat::BudgetSeat() {
    ThePool().TakeSeat();
    m_held = true;
    t_seated = true;
}

BudgetSeat::~BudgetSeat() {
    if (m_held) ThePool().Free(1);
    t_seated = false;
}

bool BudgetSeat::Leave() {
    if (!m_held) return true;
    if (t_stepsHeld > 0) return false;
    m_held = false;
    ThePool().Free(1);
    return true;
}

bool BudgetSeat::TryRetake() {
    if (!m_held) m_held = ThePool().TryTakeSeat();
    return m_held;
}

void BudgetSeat::WaitForFreeSeat() {
    ThePool().WaitForFreeSeat();
}

unsigned SeatsInUseForTesting() {
    return ThePool().SeatsInUse();
}

void SetMachineForTesting(unsigned processors, unsigned (*runnable)()) {
    g_testProcessors.store(processors, std::memory_order_relaxed);
    g_testRunnable.store(runnable, std::memory_order_relaxed);
}

void SetMachineLoadIgnoredForTesting(bool ignored) {
    t_loadIgnored = ignored;
}

bool MachineLoadIgnoredForTesting() {
    return t_loadIgnored;
}

} // namespace qv
