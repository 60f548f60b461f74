#pragma once

#include <functional>

namespace qvtest {

// Runs `work` on a thread of its own and returns the most threads the process had beyond those it
// had before, sampled while the work ran (the work's own thread included).
int ThreadsAddedWhile(const std::function<void()>& work);

} // namespace qvtest
