#pragma once

// Runs the application probe (a window program that only starts and ends) and keeps what it says.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace qv::test {

struct Outcome {
    int status = -1;
    std::string errors;
};

// Runs the probe with `arguments` (shell words of our own making) and an optional environment
// prefix, keeping its stderr.
inline Outcome RunProbe(const std::string& arguments, const std::string& environment = "") {
    // Tests run side by side: each process keeps its own file.
    const std::string errorsFile = testing::TempDir() + "probe_errors_" + std::to_string(getpid()) + ".txt";
    const std::string command =
        environment + " '" QV_APP_STATUS_PROBE "' " + arguments + " 2>'" + errorsFile + "'";
    Outcome outcome;
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
    std::ifstream in(errorsFile);
    std::stringstream text;
    text << in.rdbuf();
    outcome.errors = text.str();
    return outcome;
}

} // namespace qv::test
