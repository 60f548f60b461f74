#pragma once

#include <cstdio>
#include <string>

namespace qv {

// Exit codes of the console program.
enum ConsoleExitCode {
    EXIT_ALL_DONE = 0, // everything asked was done (usage included)
    EXIT_INIT_FAILED = 1,
    EXIT_SOME_FAILED = 2, // a file failed, or the command could not run
};

// The product line, the copyright line and an empty line. The product line carries the version
// record of the program file at `programPath` and is left out when that file has none.
void PrintBanner(const std::string& programPath, FILE* out = stdout);
void PrintUsage(FILE* out = stdout);

// One run over the program's argument vector (program name first). A start without any argument
// asks for the usage.
int RunConsole(int argc, const char* const* argv, const std::string& programPath, FILE* out = stdout);

} // namespace qv
