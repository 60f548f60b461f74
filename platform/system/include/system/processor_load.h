#pragma once

namespace qv {

// Threads of the whole machine that are running or waiting for a processor at this moment, the
// caller included, as the kernel counts them; 0 when the count cannot be read.
unsigned RunnableThreads();

// Parses the fourth field ("running/total") of a /proc/loadavg line; 0 when it is not there.
unsigned RunnableThreadsFromLoadLine(const char* line);

// Processors online; at least 1.
unsigned OnlineProcessors();

// How many threads a parallel step takes on a machine that other programs share. A step whose
// threads wait for each other (bands replayed in order, rows that wait for the row before, a
// pipeline's stages) moves at the pace of its slowest thread: where other work holds the
// processors, a thread taken off its processor stalls the others, and the step runs slower than
// one thread alone would.
//
// The workers the processors that are free right now can run: at most `workers`, at least 1.
unsigned WorkersForMachineLoad(unsigned workers);

// The rule itself, on a machine with `processors` processors of which `runnable` threads (the
// caller among them) are running or waiting to run: no more than the free processors can run,
// at least one. A runnable count of 0 (not known) leaves the workers as they are.
unsigned WorkersForLoad(unsigned workers, unsigned processors, unsigned runnable);

// Test hook: true makes WorkersForMachineLoad on the calling thread give every worker asked for,
// whatever the machine's load, so that tests of the parallel roads run them on a busy machine too.
void SetMachineLoadIgnoredForTesting(bool ignored);

} // namespace qv
