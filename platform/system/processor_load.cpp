/*
 * Finds how many threads the machine can run now: the running count read from /proc/loadavg, the
 * online processors, and WorkersForLoad, which caps a worker count by the processors other
 * programs leave free.
 */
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
    // No digits, or digits not followed by '/', give 0, which callers read as unknown.
    if (end == p || *end != '/') return 0;
    return running > 1000000 ? 1000000u : unsigned(running);
}

unsigned RunnableThreads() {
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char line[128];
    // At most 127 bytes are read, leaving room for the terminator.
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

unsigned WorkersForLoad(unsigned workers, unsigned processors, unsigned runnable, unsigned ours) {
    if (runnable == 0) return workers; // not known: the budget decides
    const unsigned others = runnable > ours ? runnable - ours : 0;
    // At least one processor always counts as free; e.g. 8 processors, 5 runnable, 2 ours: others
    // 3, free 5.
    const unsigned free = others >= processors ? 1 : processors - others;
    return workers < free ? workers : free;
}

} // namespace qv
