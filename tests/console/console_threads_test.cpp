// A wildcard run converts several files at once; whatever the thread count, it prints the same
// bytes on both streams, ends with the same code and leaves the same files as the run on one
// thread, also where files share names or one would write onto another's input.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "console_fixtures.h"
#include "support/png_decode.h"
#include "support/test_images.h"

namespace {

using qvconsole_test::MakePpm;
using qvconsole_test::ProgramRun;
using qvconsole_test::RunProgram;
using Args = std::vector<std::string>;
using Folder = std::map<std::string, std::vector<uint8_t>>;

const std::string kProgram = QV_CONSOLE_PATH;

// A varied picture, so that each output differs.
std::vector<uint8_t> Picture(int seed) {
    std::vector<uint8_t> bytes = MakePpm(24 + seed * 5 % 61, 16 + seed * 3 % 37);
    for (size_t i = 20; i < bytes.size(); i += 7)
        bytes[i] = uint8_t(bytes[i] ^ (seed * 29 + int(i)));
    return bytes;
}

Folder Contents(const std::string& folder) {
    Folder files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") files[name] = qvtest::ReadWholeFile(folder + "/" + name);
        }
        closedir(dir);
    }
    return files;
}

struct Outcome {
    ProgramRun run;
    Folder files;
};

class ConsoleThreadsTest : public testing::Test {
protected:
    void TearDown() override { unsetenv("QV_THREADS"); }

    // Lays out `files` in a fresh folder and runs the program there with `threads` threads.
    Outcome RunWith(unsigned threads, const Folder& files, const Args& args) {
        const std::string folder = qvtest::MakeTempFolder();
        EXPECT_FALSE(folder.empty());
        for (const auto& [name, bytes] : files)
            EXPECT_TRUE(qvtest::WriteWholeFile(folder + "/" + name, bytes));
        setenv("QV_THREADS", std::to_string(threads).c_str(), 1);
        Outcome outcome{RunProgram(kProgram, "QvConsole", args, folder), Contents(folder)};
        qvtest::RemoveTree(folder);
        return outcome;
    }

    void ExpectTheSameAtEveryThreadCount(const Folder& files, const Args& args, const Outcome& serial) {
        for (unsigned threads : {2u, 4u, 8u}) {
            SCOPED_TRACE(threads);
            const Outcome outcome = RunWith(threads, files, args);
            EXPECT_EQ(outcome.run.out, serial.run.out);
            EXPECT_EQ(outcome.run.err, serial.run.err);
            EXPECT_EQ(outcome.run.exitCode, serial.run.exitCode);
            EXPECT_EQ(outcome.files.size(), serial.files.size());
            for (const auto& [name, bytes] : serial.files) {
                const auto found = outcome.files.find(name);
                ASSERT_NE(found, outcome.files.end()) << name;
                EXPECT_TRUE(found->second == bytes) << name;
            }
        }
    }
};

// Each run of the table prints `lines` and `reasons` among its own and ends with `exitCode`; no
// run ever changes a file that was there before it.
TEST_F(ConsoleThreadsTest, AFolderGivesTheSerialLinesAndFiles) {
    Folder files;
    for (int i = 0; i < 24; ++i)
        files["p" + std::to_string(100 + i) + ".ppm"] = Picture(i);
    files["p110.broken.ppm"] = {'b', 'r', 'o', 'k', 'e', 'n'};
    // Two inputs of one output: the later in name order wins.
    files["twin.pgm"] = Picture(50);
    files["twin.ppm"] = Picture(51);
    // s.pgm would write s.png, which is a later input (and not a picture): that write is refused,
    // so s.png is still read as it was.
    files["s.pgm"] = Picture(52);
    files["s.png"] = {'n', 'o', 'p', 'e'};
    // Each would write the other's name (content decides on loading: both are PPM pictures).
    files["a.gif"] = Picture(53);
    files["a.png"] = Picture(54);
    const auto refused = [](const std::string& input, const std::string& built, const std::string& output) {
        return "Lese " + input + "... ERFOLGREICH!\nSchreibe " + built + "... FEHLGESCHLAGEN!!\n\n" +
               "FEHLER: Schreiben fehlgeschlagen \"" + output + "\" als Ausgabe.\n";
    };
    const std::string itself = ": The output is the input file itself\n";
    const std::string another = ": The output is another input of this run\n";
    const std::string bothFailed =
        "\n0 Dateien erfolgreich durchgeführt.\n2 Dateien bearbeiten fehlgeschlagen.\n\n";
    struct Case {
        Args args;
        std::string lines;   // printed on standard output
        std::string reasons; // printed on standard error
        int exitCode;
    };
    const Case cases[] = {
        {{"/i:*.p*", "/o:png", "/bits:8"},
         refused("s.pgm", "s.png", "png") + "Lese s.png... FEHLGESCHLAGEN!!\n",
         "s.png" + another,
         2},
        // No output meets an input.
        {{"/i:*.p?m", "/o:jpg", "/q:40"},
         "\n27 Dateien erfolgreich durchgeführt.\n1 Datei bearbeiten fehlgeschlagen.\n\n",
         "",
         2},
        {{"/i:twin.*", "/o:gif"},
         "Lese twin.pgm... ERFOLGREICH!\nSchreibe twin.gif... ERFOLGREICH!\n"
         "Lese twin.ppm... ERFOLGREICH!\nSchreibe twin.gif... ERFOLGREICH!\n"
         "\n2 Dateien erfolgreich durchgeführt.\n0 Dateien bearbeiten fehlgeschlagen.\n\n",
         "",
         0},
        // Both matches would write onto one of the two inputs.
        {{"/i:a.*", "/o:png"},
         refused("a.gif", "a.png", "png") + refused("a.png", "a.png", "png") + bothFailed,
         "a.png" + another + "a.png" + itself,
         2},
        {{"/i:a.*", "/o:gif"},
         refused("a.gif", "a.gif", "gif") + refused("a.png", "a.gif", "gif") + bothFailed,
         "a.gif" + itself + "a.gif" + another,
         2},
        {{"/i:a.*", "/o:a.gif"},
         refused("a.gif", "a.gif", "a.gif") + refused("a.png", "a.gif", "a.gif") + bothFailed,
         "a.gif" + itself + "a.gif" + another,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome serial = RunWith(1, files, c.args);
        EXPECT_NE(serial.run.out.find(c.lines), std::string::npos) << serial.run.out;
        EXPECT_NE(serial.run.err.find(c.reasons), std::string::npos) << serial.run.err;
        EXPECT_EQ(serial.run.exitCode, c.exitCode);
        for (const auto& [name, bytes] : files) {
            const auto found = serial.files.find(name);
            ASSERT_NE(found, serial.files.end()) << name;
            EXPECT_TRUE(found->second == bytes) << name << " was changed";
        }
        ExpectTheSameAtEveryThreadCount(files, c.args, serial);
    }
}

TEST_F(ConsoleThreadsTest, OneOutputNameForEveryFileKeepsTheLastInput) {
    Folder files;
    for (int i = 0; i < 12; ++i)
        files["in" + std::to_string(10 + i) + ".ppm"] = Picture(i);
    const Args args = {"/i:in*.ppm", "/o:all.png", "/bits:24"};
    const Outcome serial = RunWith(1, files, args);
    ASSERT_EQ(serial.files.count("all.png"), 1u);
    // Every picture has a width of its own: the last match's is the one that stays.
    const qvtest::PngDecoded png = qvtest::DecodePng(serial.files.at("all.png"));
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.width, 79u);
    EXPECT_EQ(png.height, 49u);
    ExpectTheSameAtEveryThreadCount(files, args, serial);
}

} // namespace
