// Feeds arbitrary text to the command-line rebuild and the option parser, as one line and as an
// argument vector, then asks for every option the console looks up. Bytes up to the first NUL form
// argv[0], the rest split at NULs. Taken from the vector, no argument may give more than one option
// and no value may reach beyond its own argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/command_line_options.h"
#include "support/arguments_from_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    qv::CCommandLineOptions direct(text.c_str(), false);
    const std::vector<std::string> args = qvtest::ArgumentsFromBytes(text);
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    const std::string line = qv::RebuildCommandLine(int(argv.size()), argv.data());
    qv::CCommandLineOptions options(line.c_str(), false);
    argv.push_back(nullptr); // as main gets it
    qv::CCommandLineOptions fromArguments(nullptr, false);
    fromArguments.ParseArguments(int(args.size()), argv.data());
    size_t switches = 0;
    for (size_t i = 1; i < args.size(); ++i)
        if (!args[i].empty() && (args[i][0] == '-' || args[i][0] == '/')) ++switches;
    if (fromArguments.Options().size() > switches) __builtin_trap();
    for (const auto& [name, value] : fromArguments.Options()) {
        bool inOneArgument = false;
        for (size_t i = 1; i < args.size() && !inOneArgument; ++i)
            inOneArgument =
                args[i].size() > name.size() + 1 && args[i].find(value, name.size() + 2) != std::string::npos;
        if (!value.empty() && !inOneArgument) __builtin_trap();
    }
    for (const char* name :
         {"h", "help", "?", "i", "in", "input", "o", "out", "output", "q", "quality", "dither", "bits"}) {
        const std::string* value = options.GetOption(name);
        if (value) (void)value->size();
        (void)direct.GetOption(name);
        (void)fromArguments.GetOption(name);
    }
    return 0;
}
