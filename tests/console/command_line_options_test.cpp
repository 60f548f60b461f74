/*
 * Checks how CCommandLineOptions turns a command line into a map of option names and values. It
 * does this either from one whole string, through the constructor and Parse, or from an argument
 * vector, through ParseArguments, and it also checks how RebuildCommandLine joins a vector back
 * into one line. Each parameterized suite pairs an input with the exact map expected, so any
 * change to quoting, case folding, duplicate handling or skipping of bare words shows up as a
 * mismatch. The two paths are tied together: after ParseArguments, Line() must equal the rebuilt
 * line, and a rebuilt line with blanks in its values must parse back to the same values. A seeded
 * random run feeds in lines made only of the parser's special characters.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "console/command_line.h"
#include "console/command_line_options.h"

namespace {

using Options = qv::CCommandLineOptions::OptionMap;

// One whole-line input and the complete map it must give; the test passes false, so names are
// folded and the expected names are lower-case.
struct ParseCase {
    const char* line;
    Options expected;
};

// Lets gtest name a failing parameter by its line instead of by its raw bytes.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << c.line;
}

class CommandLineParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParseTest, GivesExactlyTheseOptions) {
    const qv::CCommandLineOptions options(GetParam().line, false);
    EXPECT_EQ(options.Options(), GetParam().expected);
    // Line() keeps the text exactly as given.
    EXPECT_EQ(options.Line(), GetParam().line);
}

// On a whole line, a switch character outside a value starts a name wherever it stands, so the '-'
// in C:\my-tools\prog.exe yields the name tools\prog.exe. A value runs to the next blank unless it
// is quoted, so /i:a.bmp/o:jpg stays one value.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineParseTest,
    testing::Values(ParseCase{"prog /i:a.bmp /o:jpg", {{"i", "a.bmp"}, {"o", "jpg"}}},
                    ParseCase{"prog /I:A.BMP", {{"i", "A.BMP"}}}, ParseCase{"prog -q:50", {{"q", "50"}}},
                    ParseCase{"prog /i:\"/My Pictures/a.bmp\" /o:png",
                              {{"i", "/My Pictures/a.bmp"}, {"o", "png"}}},
                    // An unclosed quote takes the rest of the line; later options are not seen.
                    ParseCase{"prog /i:\"/My Pictures/a.bmp /o:png", {{"i", "/My Pictures/a.bmp /o:png"}}},
                    ParseCase{"prog /i:\"", {{"i", ""}}}, ParseCase{"prog /h", {{"h", ""}}},
                    ParseCase{"prog /h:", {{"h", ""}}}, ParseCase{"prog /i: x", {{"i", ""}}},
                    ParseCase{"prog /i:\"\" /o:gif", {{"i", ""}, {"o", "gif"}}},
                    ParseCase{"prog /i:a.bmp /i:b.bmp /I:c.bmp", {{"i", "a.bmp"}}},
                    ParseCase{"prog /:x /i:a", {{"i", "a"}}}, ParseCase{"prog / /i:a", {{"i", "a"}}},
                    ParseCase{"prog /", {}}, ParseCase{"", {}}, ParseCase{"prog without switches", {}},
                    ParseCase{"C:\\my-tools\\prog.exe /i:a", {{"tools\\prog.exe", ""}, {"i", "a"}}},
                    ParseCase{"./build/QvConsole /i:a", {{"build/qvconsole", ""}, {"i", "a"}}},
                    ParseCase{"prog /o:C:/out/x-1.png", {{"o", "C:/out/x-1.png"}}},
                    ParseCase{"prog /dither /bits:24", {{"dither", ""}, {"bits", "24"}}},
                    ParseCase{"prog /?", {{"?", ""}}},
                    ParseCase{"prog /i:a.bmp/o:jpg", {{"i", "a.bmp/o:jpg"}}}));

// One argument vector, as main receives it, and the complete map that ParseArguments must give.
struct ArgumentsCase {
    std::vector<const char*> argv;
    Options expected;
};

std::ostream& operator<<(std::ostream& out, const ArgumentsCase& c) {
    for (const char* argument : c.argv)
        out << "[" << argument << "]";
    return out;
}

class CommandLineArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

// Each argument is at most one option, whatever its value holds.
TEST_P(CommandLineArgumentsTest, GivesExactlyTheseOptions) {
    const ArgumentsCase& c = GetParam();
    // Built from nullptr so that the map is filled only by ParseArguments.
    qv::CCommandLineOptions options(nullptr, false);
    options.ParseArguments(int(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.Options(), c.expected);
    // ParseArguments records as its line what RebuildCommandLine makes of the same vector.
    EXPECT_EQ(options.Line(), qv::RebuildCommandLine(int(c.argv.size()), c.argv.data()));
}

// Unlike a whole line, argv[0] is never read as an option (see {"-i:argv0"}), and an argument that
// starts with a blank is a bare word. A closing quote ends the value, so the rest of that
// argument, such as c -o:x, is dropped.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineArgumentsTest,
    testing::Values(
        ArgumentsCase{{"QvConsole", "/i:a.bmp", "/o:jpg"}, {{"i", "a.bmp"}, {"o", "jpg"}}},
        ArgumentsCase{{"QvConsole", "/I:A.BMP", "-Q:50"}, {{"i", "A.BMP"}, {"q", "50"}}},
        // Blanks belong to the value; quotes are needed only to end a value early.
        ArgumentsCase{{"QvConsole", "/i:My Pictures/a b.bmp"}, {{"i", "My Pictures/a b.bmp"}}},
        ArgumentsCase{{"QvConsole", "/i:\"My Pictures/a b.bmp\"", "/o:png"},
                      {{"i", "My Pictures/a b.bmp"}, {"o", "png"}}},
        // An unclosed quote ends with its argument: the next option is still seen.
        ArgumentsCase{{"QvConsole", "/i:\"a b.bmp", "/o:png"}, {{"i", "a b.bmp"}, {"o", "png"}}},
        ArgumentsCase{{"QvConsole", "/i:\"a b\"c -o:x", "/o:png"}, {{"i", "a b"}, {"o", "png"}}},
        // Option text inside a value stays value.
        ArgumentsCase{{"QvConsole", "/i:a.bmp\" -o:injected.jpg", "/o:gif"},
                      {{"i", "a.bmp\" -o:injected.jpg"}, {"o", "gif"}}},
        ArgumentsCase{{"QvConsole", "/i:\"a.bmp\" -o:injected.jpg", "/o:gif"},
                      {{"i", "a.bmp"}, {"o", "gif"}}},
        ArgumentsCase{{"QvConsole", "/i:a.bmp /o:injected.jpg"}, {{"i", "a.bmp /o:injected.jpg"}}},
        ArgumentsCase{{"QvConsole", "-i:-o:x"}, {{"i", "-o:x"}}},
        ArgumentsCase{{"QvConsole", "/i:a.bmp/o:jpg"}, {{"i", "a.bmp/o:jpg"}}},
        ArgumentsCase{{"QvConsole", "/i:my \"best\" pic.bmp"}, {{"i", "my \"best\" pic.bmp"}}},
        // Colons after the first belong to the value.
        ArgumentsCase{{"QvConsole", "/o:C:/out/x-1.png"}, {{"o", "C:/out/x-1.png"}}},
        ArgumentsCase{{"QvConsole", "/i:a:b:c"}, {{"i", "a:b:c"}}},
        ArgumentsCase{{"QvConsole", "/na me:x y"}, {{"na me", "x y"}}},
        // The first occurrence wins, without regard to case.
        ArgumentsCase{{"QvConsole", "/i:a.bmp", "/i:b.bmp", "/I:c.bmp"}, {{"i", "a.bmp"}}},
        ArgumentsCase{{"QvConsole", "/q:", "/Q:50", "/quality:40"}, {{"q", ""}, {"quality", "40"}}},
        // Bare words are skipped, also when they look like an option's text.
        ArgumentsCase{{"QvConsole", "loose", "word", "i:a", " /o:jpg", "/o:png"}, {{"o", "png"}}},
        ArgumentsCase{{"/opt/my-tools/QvConsole", "/i:a"}, {{"i", "a"}}}, ArgumentsCase{{"-i:argv0"}, {}},
        ArgumentsCase{{}, {}},
        // Empty values, and names that are empty.
        ArgumentsCase{{"QvConsole", "/h"}, {{"h", ""}}}, ArgumentsCase{{"QvConsole", "/h:"}, {{"h", ""}}},
        ArgumentsCase{{"QvConsole", "/i:", "x"}, {{"i", ""}}},
        ArgumentsCase{{"QvConsole", "/i:\"\"", "/o:gif"}, {{"i", ""}, {"o", "gif"}}},
        ArgumentsCase{{"QvConsole", "/i:\""}, {{"i", ""}}},
        ArgumentsCase{{"QvConsole", "/", "-", "/:x", "", "/i:a"}, {{"i", "a"}}},
        ArgumentsCase{{"QvConsole", "/dither", "/bits:24", "/?"},
                      {{"dither", ""}, {"bits", "24"}, {"?", ""}}}));

TEST(CommandLineArguments, StopsAtTheEndOfTheVectorOrItsNullAndReplacesEverything) {
    // The options taken from this constructor line must be gone after ParseArguments.
    qv::CCommandLineOptions options("prog /i:a /o:jpg", false);
    const char* argv[] = {"QvConsole", "/q:5", nullptr, "/i:b"};
    // The count is 4, but the null at index 2 ends the vector, so /i:b is never seen and the line
    // holds two arguments.
    options.ParseArguments(4, argv);
    EXPECT_EQ(options.Options(), (Options{{"q", "5"}}));
    EXPECT_EQ(options.Line(), "QvConsole /q:5");
    // A count of 1 passes only the program name, which gives no options.
    options.ParseArguments(1, argv);
    EXPECT_EQ(options.Options(), Options{});
    // A null vector with a count of 0 also clears the line to empty.
    options.ParseArguments(0, nullptr);
    EXPECT_EQ(options.Options(), Options{});
    EXPECT_EQ(options.Line(), "");
}

// With true, names keep their case, so /I and /i are two options rather than a duplicate.
TEST(CommandLineArguments, CaseSensitiveObjectsKeepNamesAsWritten) {
    qv::CCommandLineOptions options(nullptr, true);
    const char* argv[] = {"QvConsole", "/I:A", "/i:b"};
    options.ParseArguments(3, argv);
    EXPECT_EQ(options.Options(), (Options{{"I", "A"}, {"i", "b"}}));
}

TEST(CommandLineLookup, FindsNamesWithoutRegardToCase) {
    const qv::CCommandLineOptions options("prog /Dither /Q:30", false);
    ASSERT_NE(options.GetOption("DITHER"), nullptr);
    EXPECT_EQ(*options.GetOption("dither"), "");
    EXPECT_EQ(*options.GetOption("q"), "30");
    EXPECT_EQ(options.GetOption("quality"), nullptr);
    // A null name is answered with nullptr.
    EXPECT_EQ(options.GetOption(nullptr), nullptr);
    // FindOption gives an iterator; a miss compares equal to End().
    EXPECT_NE(options.FindOption("Q"), options.End());
    EXPECT_EQ(options.FindOption("bits"), options.End());
}

TEST(CommandLineLookup, CaseSensitiveObjectsKeepNamesAsWritten) {
    const qv::CCommandLineOptions options("prog /I:A /i:b", true);
    EXPECT_EQ(*options.GetOption("I"), "A");
    EXPECT_EQ(*options.GetOption("i"), "b");
}

TEST(CommandLineLookup, ParsingAgainReplacesEverythingAndNullChangesNothing) {
    qv::CCommandLineOptions options("prog /i:a /o:jpg", false);
    options.Parse("prog /q:5");
    EXPECT_EQ(options.GetOption("i"), nullptr);
    EXPECT_EQ(*options.GetOption("q"), "5");
    // Parse(nullptr) leaves both the options and the line from the last call untouched.
    options.Parse(nullptr);
    EXPECT_EQ(*options.GetOption("q"), "5");
    EXPECT_EQ(options.Line(), "prog /q:5");
}

// An argument vector and the exact line RebuildCommandLine must make of it.
struct RebuildCase {
    std::vector<const char*> argv;
    const char* line;
};

std::ostream& operator<<(std::ostream& out, const RebuildCase& c) {
    return out << c.line;
}

class CommandLineRebuildTest : public testing::TestWithParam<RebuildCase> {};

TEST_P(CommandLineRebuildTest, JoinsArgumentsSoTheParserGetsThemBackWhole) {
    const RebuildCase& c = GetParam();
    EXPECT_EQ(qv::RebuildCommandLine(int(c.argv.size()), c.argv.data()), c.line);
}

// Quotes are added only where an argument holds a blank. They go around the value alone when a
// non-empty name precedes the colon, as in /i:"my pic.bmp", and around the whole argument
// otherwise. A '-' switch is written as '/', a value that already starts with a quote is left as
// it is, and an empty argument still gets its separating blank.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineRebuildTest,
                         testing::Values(RebuildCase{{"qorvan"}, "qorvan"},
                                         RebuildCase{{"QvConsole", "/i:a.bmp", "/o:jpg", "/q:30"},
                                                     "QvConsole /i:a.bmp /o:jpg /q:30"},
                                         RebuildCase{{"QvConsole", "/i:my pic.bmp", "-o:out dir/x.png"},
                                                     "QvConsole /i:\"my pic.bmp\" /o:\"out dir/x.png\""},
                                         RebuildCase{{"/opt/my tools/QvConsole", "loose word"},
                                                     "\"/opt/my tools/QvConsole\" \"loose word\""},
                                         RebuildCase{{"QvConsole", "/na me:x"}, "QvConsole \"/na me:x\""},
                                         RebuildCase{{"QvConsole", "/i:\"a b"}, "QvConsole /i:\"a b"},
                                         RebuildCase{{"QvConsole", "/:a b"}, "QvConsole \"/:a b\""},
                                         RebuildCase{{"QvConsole", ""}, "QvConsole "}));

// Round trip: the rebuilt line, parsed as a whole line, gives back the values with their blanks,
// and -O is found under o.
TEST(CommandLineRebuild, ValuesWithBlanksSurviveTheParser) {
    const char* argv[] = {"QvConsole", "/i:/tmp/My Pictures/a b.bmp", "-O:out dir/c.png", "/q:30"};
    const qv::CCommandLineOptions options(qv::RebuildCommandLine(4, argv).c_str(), false);
    EXPECT_EQ(*options.GetOption("i"), "/tmp/My Pictures/a b.bmp");
    EXPECT_EQ(*options.GetOption("o"), "out dir/c.png");
    EXPECT_EQ(*options.GetOption("q"), "30");
}

} // namespace

namespace {

// Lines made of the parser's special characters: whatever they hold, every stored name is a
// non-empty lower-case word without blank or colon.
TEST(CommandLineParseRobustness, ArbitraryLinesGiveOnlyWellFormedNames) {
    // Only characters the parser treats specially, plus letters; 'B' is there so that a name which
    // escaped lower-casing would show.
    const char alphabet[] = {'/', '-', ':', '"', ' ', 'a', 'B', 'x'};
    // A fixed seed, so every run draws the same 5000 lines and a failure can be reproduced.
    uint32_t state = 12345;
    for (int round = 0; round < 5000; ++round) {
        std::string line;
        // Lengths run from 0 to 23; the first round has 12345 % 24 = 9 characters.
        const int length = int(state % 24);
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            // Takes the upper bits, because the low bits of this power-of-two-modulus generator
            // repeat with a short period.
            line += alphabet[(state >> 16) % sizeof(alphabet)];
        }
        // Advances the state once per round even when the length is 0. Otherwise a zero-length
        // line would leave the state unchanged, and every later round would be empty as well.
        state = state * 1103515245u + 12345u;
        const qv::CCommandLineOptions options(line.c_str(), false);
        for (const auto& [name, value] : options.Options()) {
            EXPECT_FALSE(name.empty()) << line;
            // A stored name may hold no blank, colon or upper-case B.
            EXPECT_EQ(name.find_first_of(" :B"), std::string::npos) << line;
            // Each value is taken from the line, so it can never be longer than the line.
            EXPECT_LE(value.size(), line.size());
        }
    }
}

} // namespace
