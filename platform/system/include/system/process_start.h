#pragma once

#include <optional>
#include <string>
#include <vector>

// Starting other programs from an argument vector, never through a shell: no argument is split,
// expanded or interpreted on the way.
namespace qv {

// Starts argv[0] (looked up on PATH when it holds no '/') with the rest as its arguments, without
// waiting for it; its end is collected in the background. False when it could not be started.
bool StartDetachedProgram(const std::vector<std::string>& argv);

// Runs the program to its end and returns what it wrote to its standard output; nothing when it
// could not be started or did not end with status 0.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv);

} // namespace qv
