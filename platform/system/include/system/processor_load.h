#pragma once

namespace qv {

// Threads of the whole machine that are running or waiting for a processor at this moment, the
// caller included, as the kernel counts them; 0 when the count cannot be read.
unsigned RunnableThreads();

// Parses the fourth field ("running/total") of a /proc/loadavg line; 0 when it is not there.
unsigned RunnableThreadsFromLoadLine(const char* line);

// Processors online; at least 1.
unsigned OnlineProcessors();

} // namespace qv
