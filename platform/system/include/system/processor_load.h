#pragma once

namespace qv {

// Threads of the whole machine that are running or waiting for a processor at this moment, the
// caller included, as the kernel counts them; 0 when the count cannot be read.
unsigned RunnableThreads();

// Parses the fourth field ("running/total") of a /proc/loadavg line; 0 when it is not there.
unsigned RunnableThreadsFromLoadLine(const char* line);

// Processors online; at least 1.
unsigned OnlineProcessors();

// The rule itself, on a machine with `processors` processors of which `runnable` threads are
// running or waiting to run, `ours` of them this program's (the caller among them): no more than
// the processors other programs leave free, at least one. A runnable count of 0 (not known)
// leaves the workers as they are.
unsigned WorkersForLoad(unsigned workers, unsigned processors, unsigned runnable, unsigned ours = 1);

} // namespace qv
