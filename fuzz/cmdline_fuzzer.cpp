// Feeds arbitrary text to the command-line rebuild and the option parser, then asks for every
// option the console looks up. Bytes up to the first NUL form argv[0], the rest split at NULs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/arguments_from_bytes.h"
#include "console/command_line.h"
#include "console/command_line_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCommandLineOptions direct(text.c_str(), false);
    const std::vector<std::string> args = qvtest::ArgumentsFromBytes(text);
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    const std::string line = RebuildCommandLine(int(argv.size()), argv.data());
    CCommandLineOptions options(line.c_str(), false);
    for (const char* name : {"h", "help", "?", "i", "in", "input", "o", "out", "output", "q", "quality", "dither", "bits"}) {
        const std::string* value = options.GetOption(name);
        if (value) (void)value->size();
        (void)direct.GetOption(name);
    }
    return 0;
}
