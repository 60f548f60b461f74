#include "system/processor_load.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace qv {

unsigned RunnableThreadsFromLoadLine(const char* line) {
    // Three load averages, then "running/total".
    const char* p = line;
    for (int field = 0; field < 3; ++field) {
        while (*p == ' ')
            ++p;
        while (*p != ' ' && *p != '\0')
            ++p;
    }
    while (*p == ' ')
        ++p;
    char* end = nullptr;
    const unsigned long running = std::strtoul(p, &end, 10);
    if (end == p || *end != '/') return 0;
    return running > 1000000 ? 1000000u : unsigned(running);
}

unsigned RunnableThreads() {
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char line[128];
    const ssize_t n = read(fd, line, sizeof line - 1);
    close(fd);
    if (n <= 0) return 0;
    line[n] = '\0';
    return RunnableThreadsFromLoadLine(line);
}

unsigned OnlineProcessors() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? unsigned(n) : 1u;
}

namespace {
thread_local bool t_loadIgnored = false;
} // namespace

unsigned WorkersForLoad(unsigned workers, unsigned processors, unsigned runnable) {
    if (runnable == 0) return workers; // not known: the budget decides
    // The calling thread is one of the runnable ones, and its processor is one to count on.
    const unsigned others = runnable - 1;
    const unsigned free = others >= processors ? 1 : processors - others;
    return workers < free ? workers : free;
}

unsigned WorkersForMachineLoad(unsigned workers) {
    if (t_loadIgnored || workers < 2) return workers;
    // The least of a few looks, so that a thread passing through does not count.
    unsigned running = RunnableThreads();
    for (int look = 0; look < 2 && running > 1; ++look) {
        const unsigned again = RunnableThreads();
        if (again < running) running = again;
    }
    return WorkersForLoad(workers, OnlineProcessors(), running);
}

void SetMachineLoadIgnoredForTesting(bool ignored) {
    t_loadIgnored = ignored;
}

} // namespace qv
