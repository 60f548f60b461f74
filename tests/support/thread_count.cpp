/*
 * Counts the process's threads as the entries of /proc/self/task, and samples that count in a busy
 * loop while the given work runs on a new thread, keeping the highest sample.
 */
#include "support/thread_count.h"

#include <dirent.h>

#include <atomic>
#include <thread>

namespace qvtest {

namespace {

int ThreadsNow() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

} // namespace

int ThreadsAddedWhile(const std::function<void()>& work) {
    const int before = ThreadsNow();
    std::atomic<bool> done{false};
    int most = before;
    std::thread worker([&] {
        work();
        done.store(true);
    });
    while (!done.load()) {
        const int now = ThreadsNow();
        if (now > most) most = now;
        std::this_thread::yield();
    }
    worker.join();
    return most - before;
}

} // namespace qvtest
