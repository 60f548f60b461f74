#pragma once

#include <cstdio>
#include <string>

namespace qv {

// Writes the console's lines onto one stream. Every piece is flushed at once, so a script that
// reads the output sees each half of a progress line as soon as it is written.
class ConsoleOutput {
public:
    explicit ConsoleOutput(FILE* stream = stdout) : m_stream(stream) {}

    ConsoleOutput& operator<<(const std::string& text);
    ConsoleOutput& operator<<(const char* text);
    ConsoleOutput& operator<<(long long number);
    // A line break followed by a flush.
    void EndLine();

private:
    FILE* m_stream;
};

} // namespace qv
