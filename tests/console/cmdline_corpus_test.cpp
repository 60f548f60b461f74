#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/arguments_from_bytes.h"
#include "console/command_line.h"
#include "console/command_line_options.h"
#include "support/test_images.h"

namespace {

// The committed command-line fuzz inputs, as one line and as an argument vector split at NULs:
// parsing never crashes and every value handed out is part of the line it came from.
TEST(CommandLineCorpus, EveryInputParses) {
    const std::filesystem::path root = std::filesystem::path(QV_SOURCE_DIR) / "fuzz" / "corpus" / "cmdline";
    size_t inputs = 0;
    for (auto& entry : std::filesystem::directory_iterator(root)) {
        const auto bytes = qvtest::ReadWholeFile(entry.path().string());
        const std::string text(bytes.begin(), bytes.end());
        const std::vector<std::string> args = qvtest::ArgumentsFromBytes(text);
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        const std::string line = RebuildCommandLine(int(argv.size()), argv.data());
        CCommandLineOptions options(line.c_str(), false);
        for (const auto& [name, value] : options.Options()) {
            EXPECT_NE(line.find(value), std::string::npos) << entry.path();
            EXPECT_FALSE(name.empty()) << entry.path();
        }
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}

} // namespace
