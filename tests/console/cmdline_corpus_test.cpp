#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/command_line_options.h"
#include "support/arguments_from_bytes.h"
#include "support/test_images.h"

namespace {

// Whether one argument is the switch of `name` (without regard to case) with `value` after its colon.
bool HoldsOption(const std::string& argument, const std::string& name, const std::string& value) {
    if (argument.size() <= name.size() || (argument[0] != '-' && argument[0] != '/')) return false;
    std::string written = argument.substr(1, name.size());
    for (char& c : written)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (written != name) return false;
    if (argument.size() == name.size() + 1) return value.empty();
    return argument[name.size() + 1] == ':' && argument.find(value, name.size() + 2) != std::string::npos;
}

// The committed command-line fuzz inputs, as one line and as an argument vector split at NULs:
// parsing never crashes and every value handed out is part of the line it came from. Taken from
// the vector itself, every option comes from an argument of its own.
TEST(CommandLineCorpus, EveryInputParses) {
    const std::filesystem::path root = std::filesystem::path(QV_SOURCE_DIR) / "fuzz" / "corpus" / "cmdline";
    size_t inputs = 0;
    for (auto& entry : std::filesystem::directory_iterator(root)) {
        const auto bytes = qvtest::ReadWholeFile(entry.path().string());
        const std::string text(bytes.begin(), bytes.end());
        const std::vector<std::string> args = qvtest::ArgumentsFromBytes(text);
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        const std::string line = qv::RebuildCommandLine(int(argv.size()), argv.data());
        qv::CCommandLineOptions options(line.c_str(), false);
        for (const auto& [name, value] : options.Options()) {
            EXPECT_NE(line.find(value), std::string::npos) << entry.path();
            EXPECT_FALSE(name.empty()) << entry.path();
        }

        qv::CCommandLineOptions fromArguments(nullptr, false);
        fromArguments.ParseArguments(int(argv.size()), argv.data());
        EXPECT_EQ(fromArguments.Line(), line) << entry.path();
        size_t switches = 0;
        for (size_t i = 1; i < args.size(); ++i)
            if (!args[i].empty() && (args[i][0] == '-' || args[i][0] == '/')) ++switches;
        EXPECT_LE(fromArguments.Options().size(), switches) << entry.path();
        for (const auto& [name, value] : fromArguments.Options()) {
            EXPECT_FALSE(name.empty()) << entry.path();
            EXPECT_TRUE(std::any_of(args.begin() + 1, args.end(),
                                    [&](const std::string& a) { return HoldsOption(a, name, value); }))
                << entry.path() << " " << name;
        }
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}

} // namespace
