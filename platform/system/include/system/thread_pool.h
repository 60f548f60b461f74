#pragma once

#include <functional>

namespace qv {

// The one set of worker threads every parallel step shares (the readers of the imaging kit as
// well as the core's encoders), so that two steps never run more threads than the machine has
// cores between them.
//
// The budget is the machine's core count unless the environment variable QV_THREADS holds a
// positive number, or a program (or test) sets it. A budget of 1 runs every step serially on the
// calling thread.
unsigned ThreadBudget();
// 0 goes back to the default (QV_THREADS, else the core count). At most 256.
void SetThreadBudget(unsigned threads);

// Workers a library may start in a pool of its own while the calling thread waits for them
// (OpenJPEG): the budget, or 0 when the budget is one thread, so that the calling thread does the
// work itself and no other thread runs.
unsigned LibraryWorkerThreads();

// Runs task(0) .. task(count - 1), each exactly once, on the calling thread and up to
// budget - 1 of the pool's workers, and returns when all have finished. Tasks are handed out in
// index order as threads become free; they must not throw. While the pool serves one call, any
// other call (from another thread, or nested inside a task) runs its tasks on its own thread, so
// a task may wait for a task of lower index of the same call, never for a higher one.
void ParallelFor(unsigned count, const std::function<void(unsigned)>& task);

} // namespace qv
