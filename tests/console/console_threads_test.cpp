// A wildcard run converts several files at once; whatever the thread count, it prints the same
// bytes on both streams, ends with the same code and leaves the same files as the run on one
// thread, also where files share names or one reads what an earlier one writes.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "console_fixtures.h"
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

TEST_F(ConsoleThreadsTest, AFolderGivesTheSerialLinesAndFiles) {
    Folder files;
    for (int i = 0; i < 24; ++i)
        files["p" + std::to_string(100 + i) + ".ppm"] = Picture(i);
    files["p110.broken.ppm"] = {'b', 'r', 'o', 'k', 'e', 'n'};
    // Two inputs of one output: the later in name order wins.
    files["twin.pgm"] = Picture(50);
    files["twin.ppm"] = Picture(51);
    // s.pgm writes s.png, which is a later input itself: it reads what s.pgm wrote (the file there
    // before is not a picture) and then refuses to write onto itself.
    files["s.pgm"] = Picture(52);
    files["s.png"] = {'n', 'o', 'p', 'e'};
    for (const Args& args : {Args{"/i:*.p*", "/o:png", "/bits:8"}, Args{"/i:*.p?m", "/o:jpg", "/q:40"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const Outcome serial = RunWith(1, files, args);
        ExpectTheSameAtEveryThreadCount(files, args, serial);
        if (args[1] == "/o:png") {
            EXPECT_NE(serial.run.out.find("Lese s.png... ERFOLGREICH!\nSchreibe s.png... FEHLGESCHLAGEN!!"),
                      std::string::npos);
            EXPECT_NE(serial.run.out.find("Lese p110.broken.ppm... FEHLGESCHLAGEN!!"), std::string::npos);
            EXPECT_FALSE(serial.run.err.empty());
        }
    }
}

TEST_F(ConsoleThreadsTest, OneOutputNameForEveryFileKeepsTheLastInput) {
    Folder files;
    for (int i = 0; i < 12; ++i)
        files["in" + std::to_string(10 + i) + ".ppm"] = Picture(i);
    const Args args = {"/i:in*.ppm", "/o:all.png", "/bits:24"};
    const Outcome serial = RunWith(1, files, args);
    ASSERT_EQ(serial.files.count("all.png"), 1u);
    ExpectTheSameAtEveryThreadCount(files, args, serial);
}

} // namespace
