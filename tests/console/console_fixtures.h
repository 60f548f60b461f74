#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qvconsole_test {

// A binary 24-bit PPM of the given size with a colour gradient.
std::vector<uint8_t> MakePpm(int width, int height);

struct ProgramRun {
    std::string out; // everything written on standard output
    std::string err; // everything written on standard error
    int exitCode = -1;
};

// Runs `program` with the arguments (argv[0] given separately) in `folder`, standard input from
// /dev/null, and collects its standard output and standard error.
ProgramRun RunProgram(const std::string& program, const std::string& argv0,
                      const std::vector<std::string>& args, const std::string& folder);
// The same under another user and group, which the calling process must be allowed to become.
ProgramRun RunProgramAs(uid_t uid, gid_t gid, const std::string& program, const std::string& argv0,
                        const std::vector<std::string>& args, const std::string& folder);
// The same with the address space capped at `bytes` and the program on one thread (its need for
// memory then is the same every run). Not under sanitizers: their allocators reserve far more.
ProgramRun RunProgramInAddressSpace(uint64_t bytes, const std::string& program, const std::string& argv0,
                                    const std::vector<std::string>& args, const std::string& folder);

// Everything a program printed, split into lines without their line breaks.
std::vector<std::string> Lines(const std::string& text);

// What a function wrote onto a temporary stream.
class CapturedStream {
public:
    CapturedStream();
    ~CapturedStream();
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    FILE* Stream() { return m_file; }
    std::string Text();

private:
    FILE* m_file;
};

} // namespace qvconsole_test
