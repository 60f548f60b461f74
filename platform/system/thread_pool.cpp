#include "system/thread_pool.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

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

// One call being served: its tasks go out by an atomic counter, so a worker that joins late
// simply takes the next one.
struct Job {
    const std::function<void(unsigned)>* task = nullptr;
    unsigned count = 0;
    std::atomic<unsigned> next{0};

    void Run() {
        for (unsigned i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            (*task)(i);
    }
};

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

    void Run(unsigned count, const std::function<void(unsigned)>& task, unsigned budget) {
        Job job;
        job.task = &task;
        job.count = count;
        const unsigned helpers = (budget < count ? budget : count) - 1;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_job || helpers == 0) {
                lock.unlock();
                job.Run(); // busy or nothing to share: this thread alone
                return;
            }
            Grow(helpers);
            m_job = &job;
            m_openSeats = helpers;
        }
        m_wake.notify_all();
        job.Run();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_openSeats = 0; // no one joins a finished job
        m_left.wait(lock, [this] { return m_seated == 0; });
        m_job = nullptr;
    }

private:
    // Called with the mutex held. A thread that cannot be started leaves the pool smaller.
    void Grow(unsigned helpers) {
        while (m_workers.size() < helpers) {
            try {
                m_workers.emplace_back([this] { Work(); });
            } catch (...) {
                return;
            }
        }
    }

    void Work() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_openSeats > 0; });
            if (m_stop) return;
            --m_openSeats;
            ++m_seated;
            Job* job = m_job;
            lock.unlock();
            job->Run();
            lock.lock();
            if (--m_seated == 0) m_left.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_left;
    std::vector<std::thread> m_workers;
    Job* m_job = nullptr;
    unsigned m_openSeats = 0; // workers that may still join m_job
    unsigned m_seated = 0;    // workers inside m_job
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

unsigned LibraryWorkerThreads() {
    const unsigned budget = ThreadBudget();
    return budget <= 1 ? 0 : budget;
}

void ParallelFor(unsigned count, const std::function<void(unsigned)>& task) {
    if (count == 0) return;
    const unsigned budget = ThreadBudget();
    if (budget <= 1 || count == 1) {
        for (unsigned i = 0; i < count; ++i)
            task(i);
        return;
    }
    ThePool().Run(count, task, budget);
}

} // namespace qv
