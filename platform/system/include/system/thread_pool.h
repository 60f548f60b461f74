#pragma once

#include <functional>

namespace qv {

// One budget of threads for the whole program. The threads that do its work hold a seat of the
// budget each while they work: the file batch's workers and the wizard's thumbnail loaders (each
// a BudgetSeat while it works on a file), the threads of a parallel step (the caller's own and
// the pool's workers that help it), the prefault's walkers and the threads a library starts
// while its caller waits. Seats are never given beyond the budget, so all of these
// together never run more threads than the budget, however the steps nest or run side by side.
// (A thread that calls a step without a seat, such as a program's main thread, runs it even when
// no seat is free: it counts once it takes one, and then its helpers come out of the budget.)
//
// Helpers also take no more than the machine's free processors: the processors less the threads
// of other programs that are running or waiting to run right now (the kernel's runnable count
// less this program's own seated threads). Many steps' threads wait for each other (bands
// replayed in order, rows that wait for the row before, a pipeline's stages), so a thread that
// loses its processor to another program stalls the rest, and the step runs slower than one
// thread alone would.
//
// The budget is the machine's core count unless the environment variable QV_THREADS holds a
// positive number, or a program (or test) sets it. A budget of 1 runs every step serially on the
// calling thread.
unsigned ThreadBudget();
// 0 goes back to the default (QV_THREADS, else the core count). At most 256.
void SetThreadBudget(unsigned threads);

// The threads of one parallel step: the calling thread and the helpers the budget and the
// machine's free processors give it when it is made, held until it is destroyed (on the thread
// that made it). Run may be called several times; each hands tasks out to the same threads.
class ParallelStep {
public:
    // Up to `wanted` threads, the calling thread among them; at least the calling thread.
    explicit ParallelStep(unsigned wanted);
    ~ParallelStep();
    ParallelStep(const ParallelStep&) = delete;
    ParallelStep& operator=(const ParallelStep&) = delete;

    unsigned Threads() const { return m_helpers + 1; }

    // Runs task(0) .. task(count - 1), each exactly once, on the calling thread and up to
    // Threads() - 1 helpers, and returns when all have finished. Tasks are handed out in index
    // order as threads become free; they must not throw. A helper may join late or not at all,
    // so a task may wait for a task of lower index, never for a higher one.
    void Run(unsigned count, const std::function<void(unsigned)>& task);

private:
    unsigned m_helpers = 0;
    bool m_callerSeatTaken = false; // the calling thread took a seat of its own for the step
    bool m_wasSeated = false;
};

// A step of `count` tasks on as many threads as the budget and the machine give it.
void ParallelFor(unsigned count, const std::function<void(unsigned)>& task);

// Threads a step of `wanted` threads would be given now, without taking them (for a choice made
// before the step starts).
unsigned StepThreadsNow(unsigned wanted);

// Seats for threads started beside the calling thread, which goes on working (the prefault's
// walkers): as many as the budget and the free processors give, up to `wanted`, maybe none.
// Held until destroyed, from any thread.
class ThreadLease {
public:
    explicit ThreadLease(unsigned wanted);
    ~ThreadLease();
    ThreadLease(const ThreadLease&) = delete;
    ThreadLease& operator=(const ThreadLease&) = delete;
    unsigned Count() const { return m_count; }

private:
    unsigned m_count = 0;
};

// Workers for a library that runs a pool of its own while the calling thread waits (OpenJPEG):
// the step's threads, the caller's seat lent to them, or 0 (the calling thread does the work
// itself) when only one thread is given. The seats are held while the object lives. Up to the
// whole budget, or up to `wanted` threads for work that cannot use more.
class LibraryThreads {
public:
    LibraryThreads();
    explicit LibraryThreads(unsigned wanted);
    unsigned Workers() const { return m_step.Threads() > 1 ? m_step.Threads() : 0; }

private:
    ParallelStep m_step;
};

// The seat of a thread that works for the budget outside the pool (the file batch's workers, the
// thumbnail loaders).
// Taking it waits until a seat is free, whatever the machine's load: such threads do not wait
// for each other, so each one more is work done sooner.
class BudgetSeat {
public:
    BudgetSeat();
    ~BudgetSeat();
    BudgetSeat(const BudgetSeat&) = delete;
    BudgetSeat& operator=(const BudgetSeat&) = delete;

    // Gives the seat back while the thread waits for something else, so that steps of other
    // threads may use it; false (the seat kept) when the thread is inside a step of its own.
    bool Leave();
    // Takes it again if a seat is free; false otherwise.
    bool TryRetake();
    // Waits until a seat is free, without taking it.
    static void WaitForFreeSeat();

private:
    bool m_held = false;
};

// Seats held now, for tests.
unsigned SeatsInUseForTesting();
// Test hook: true makes the steps the calling thread starts take every thread the budget gives,
// whatever the machine's load, so that tests of the parallel roads run them on a busy machine too.
void SetMachineLoadIgnoredForTesting(bool ignored);
bool MachineLoadIgnoredForTesting();
// Test hook: the machine the pool sees, `processors` of them and `runnable` counting the threads
// that run or wait to run; 0 and null go back to the machine's own.
void SetMachineForTesting(unsigned processors, unsigned (*runnable)());

} // namespace qv
