/*
 * Black-box tests of the console converter: each test runs the built program in a fresh temporary
 * folder and compares its standard output, standard error and exit code with exact expected text.
 * Expected output is built from Banner, the echoed command from Command, the parameter lines and
 * the per-file results, so any changed message or blank line fails. The cases cover usage and
 * option parsing, output names next to inputs, wildcard matching and counts, and refused or failed
 * conversions with their reasons on standard error. They also cover the banner version read from a
 * patched copy of the program file. Exit code 0 marks success and 2 any failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ostream>

#include "console_fixtures.h"
#include "support/gif_decode.h"
#include "support/png_decode.h"
#include "support/test_images.h"

namespace {

using qvconsole_test::Lines;
using qvconsole_test::MakePpm;
using qvconsole_test::ProgramRun;
using qvconsole_test::RunProgram;
using Args = std::vector<std::string>;

const std::string kProgram = QV_CONSOLE_PATH;
// The first banner line; the banner tests expect its version to follow the record in the program
// file that runs.
const std::string kProductLine = std::string("Velbrook Quorvane 2004  Version ") + QV_PROJECT_VERSION;
const std::string kCopyright = "Copyright © 2004 Velbrook. Alle Rechte vorbehalten.";

std::string Banner() {
    return kProductLine + "\n" + kCopyright + "\n\n";
}

// Usage ends in a blank line, and callers append one more newline, as the program prints it.
std::string Usage() {
    return "Verwendung: /i:<filespec> /o:<format|filename> [/q:<level>]\n"
           "\n"
           "Beispiele:\n"
           "\n"
           "  qorvan /i:*.bmp /o:j2k /q:50\n"
           "  Konvertiert alle Bitmapdateien in JPEG2000 Bilder mit Qualitätsstufe 50.\n"
           "\n"
           "  qorvan /i:test.bmp /o:test30.jpg /q:30\n"
           "  Konvertiert test.bmp in test30.jpg Kompremierung mit Qualitätsstufe 30.\n"
           "\n"
           "Besuchen Sie https://www.velbrook.example/quorvane für technischen Support und mehr "
           "Informationen.\n"
           "\n";
}

class ConsoleProgramTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }

    // argv0 is fixed, so the echoed BEFEHL line is predictable.
    ProgramRun Run(const Args& args) { return RunProgram(kProgram, "QvConsole", args, m_folder); }
    // Joins the arguments with single blanks and no quoting. Where the program quotes an argument,
    // as with the blank in "My Pictures/a b.ppm", the test spells the line out instead.
    std::string Command(const Args& args) {
        std::string line = "BEFEHL: QvConsole";
        for (const std::string& arg : args)
            line += " " + arg;
        return line + "\n\n";
    }
    // ASSERT inside a void helper only returns from Put, so the calling test continues after a
    // failed write.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(qvtest::WriteWholeFile(m_folder + "/" + name, bytes));
    }
    // Any stat failure counts as absent; folders count as present.
    bool Exists(const std::string& name) {
        struct stat st;
        return stat((m_folder + "/" + name).c_str(), &st) == 0;
    }

    std::string m_folder;
};

// With argv0 "qorvan" and no arguments, the echoed command is argv0 alone, followed by usage and
// exit code 0.
TEST_F(ConsoleProgramTest, TheBareCommandWordPrintsTheUsage) {
    const ProgramRun run = RunProgram(kProgram, "qorvan", {}, m_folder);
    EXPECT_EQ(run.out, Banner() + "BEFEHL: qorvan\n\n" + Usage() + "\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(ConsoleProgramTest, AnyStartWithoutArgumentsOrWithHelpPrintsTheUsage) {
    const ProgramRun bare = RunProgram(kProgram, kProgram, {}, m_folder);
    // Here argv0 is the full program path; the program echoes it in quotes only when it contains a
    // blank, and the expectation mirrors that.
    const std::string echoed = kProgram.find(' ') == std::string::npos ? kProgram : "\"" + kProgram + "\"";
    EXPECT_EQ(bare.out, Banner() + "BEFEHL: " + echoed + "\n\n" + Usage() + "\n");
    EXPECT_EQ(bare.exitCode, 0);
    // Help options work with either prefix, in any case, with or without a value and even after
    // otherwise valid arguments; each prints usage instead of converting.
    for (const Args& args : {Args{"/h"}, Args{"-HELP:"}, Args{"/?"}, Args{"/i:a.ppm", "/o:jpg", "/help:x"}}) {
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.out, Banner() + Command(args) + Usage() + "\n") << args[0];
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST_F(ConsoleProgramTest, MissingParametersGiveBothErrorLines) {
    struct Case {
        Args args;
        std::string errors;
    };
    // Each missing parameter adds its own line, input before output. "/x" counts as neither, and
    // an empty value after "/i:" counts as missing. No EINGABE or AUSGABE line is printed.
    const Case cases[] = {
        {{"/x"}, "FEHLER: Eingabeparameter fehlen.\nFEHLER: Ausgabeparameter fehlen.\n"},
        {{"/i:a.ppm"}, "FEHLER: Ausgabeparameter fehlen.\n"},
        {{"/o:jpg", "/i:"}, "FEHLER: Eingabeparameter fehlen.\n"},
        // The first name present wins even when empty.
        {{"/i:", "/input:a.ppm", "/o:jpg"}, "FEHLER: Eingabeparameter fehlen.\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run(c.args);
        // c.args[0] in the failure message tells which case failed.
        EXPECT_EQ(run.out, Banner() + Command(c.args) + c.errors + "\n") << c.args[0];
        EXPECT_EQ(run.exitCode, 2);
    }
}

TEST_F(ConsoleProgramTest, AnUnknownTargetFormatConvertsNothing) {
    Put("a.ppm", MakePpm(4, 4));
    // bmp is not an accepted target, a.tif has an unknown extension and noext has none; each run
    // stops after the parameter lines, before any "Lese" line.
    for (const char* output : {"bmp", "a.tif", "noext"}) {
        const Args args = {"/i:a.ppm", std::string("/o:") + output};
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.out, Banner() + Command(args) + "EINGABE: a.ppm\nAUSGABE: " + output +
                               "\n\nFEHLER: Zielformat der Datei nicht in der Ausgabe angegeben!!\n\n");
        EXPECT_EQ(run.exitCode, 2);
    }
}

TEST_F(ConsoleProgramTest, QualityLinesOnlyForJpegAndJpeg2000) {
    struct Case {
        Args options;
        const char* qualityLine; // empty: none
    };
    // Quality is printed as parsed, without range checks: 300 stays 300 and "abc" gives 0. A bare
    // "/q" or an empty "/q:" falls back to 60, and the first quality option wins even when empty.
    // PNG and GIF targets print no quality line even with "/q:30".
    const Case cases[] = {
        {{"/o:jpg", "/q:30"}, "QUALITÄTSSTUFE: 30\n"},
        {{"/o:j2k", "-Q:70"}, "QUALITÄTSSTUFE: 70\n"},
        {{"/o:x.JPG", "/quality:50"}, "QUALITÄTSSTUFE: 50\n"},
        {{"/o:jpg", "/q:300"}, "QUALITÄTSSTUFE: 300\n"},
        {{"/o:jpg", "/q:abc"}, "QUALITÄTSSTUFE: 0\n"},
        {{"/o:jpg"}, "QUALITÄTSSTUFE: 60 (Standard)\n"},
        {{"/o:jpg", "/q"}, "QUALITÄTSSTUFE: 60 (Standard)\n"},
        {{"/o:j2k", "/q:"}, "QUALITÄTSSTUFE: 60 (Standard)\n"},
        {{"/o:jpg", "/q:", "/quality:50"}, "QUALITÄTSSTUFE: 60 (Standard)\n"},
        {{"/o:png", "/q:30"}, ""},
        {{"/o:gif"}, ""},
    };
    for (const Case& c : cases) {
        // The missing input makes every run stop right after the parameter lines with the access
        // error, so only the quality line differs between cases.
        Args args = {"/i:missing.ppm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = Run(args);
        // substr(3) drops the option and its colon: "/o:x.JPG" gives "x.JPG", the text the AUSGABE
        // line repeats.
        const std::string output = c.options[0].substr(3);
        EXPECT_EQ(run.out, Banner() + Command(args) + "EINGABE: missing.ppm\nAUSGABE: " + output + "\n" +
                               c.qualityLine +
                               "\nFEHLER: Zugriff nicht möglich \"missing.ppm\" als Eingabe!\n\n")
            << c.options.back();
        EXPECT_EQ(run.exitCode, 2);
    }
}

TEST_F(ConsoleProgramTest, OnePlainInputConvertsNextToItself) {
    ASSERT_EQ(mkdir((m_folder + "/My Pictures").c_str(), 0700), 0);
    Put("My Pictures/a b.ppm", MakePpm(16, 8));
    // The output keeps the input's folder and base name and takes the target's extension; the
    // echoed command quotes the argument containing the blank.
    const ProgramRun run = Run({"/i:My Pictures/a b.ppm", "/o:jpg", "/q:30"});
    EXPECT_EQ(run.out, Banner() + "BEFEHL: QvConsole /i:\"My Pictures/a b.ppm\" /o:jpg /q:30\n\n"
                                  "EINGABE: My Pictures/a b.ppm\nAUSGABE: jpg\nQUALITÄTSSTUFE: 30\n\n"
                                  "Lese My Pictures/a b.ppm... ERFOLGREICH!\n"
                                  "Schreibe My Pictures/a b.jpg... ERFOLGREICH!\n\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Exists("My Pictures/a b.jpg"));
}

// Options come from the arguments one by one: whatever a file name holds, it stays the name.
TEST_F(ConsoleProgramTest, FileNamesNeverBecomeOptions) {
    // The name looks like a closing quote followed by another output option, yet it stays part of
    // the input name.
    const std::string injecting = "a.bmp\" -o:injected.jpg";
    Put(injecting, MakePpm(8, 6));
    const Args args = {"/i:" + injecting, "/o:gif"};
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.out, Banner() + Command(args) + "EINGABE: " + injecting + "\nAUSGABE: gif\n\n" + "Lese " +
                           injecting +
                           "... ERFOLGREICH!\nSchreibe a.bmp\" -o:injected.gif... ERFOLGREICH!\n\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(Exists("injected.jpg"));
    qvtest::GifDecoded gif;
    std::string error;
    // Decoding checks that the written file is a real GIF with the source's 8 by 6 size, not just
    // a file with the right name.
    EXPECT_TRUE(
        qvtest::DecodeGifWithGiflib(qvtest::ReadWholeFile(m_folder + "/a.bmp\" -o:injected.gif"), gif, error))
        << error;
    EXPECT_EQ(gif.screenWidth, 8);
    EXPECT_EQ(gif.screenHeight, 6);
}

TEST_F(ConsoleProgramTest, NamesWithQuotesAndBlanksConvert) {
    // Quotes inside a name are kept as characters, and "-i:" and "-o:" work like the slash forms.
    const std::string name = "my \"best\" pic.ppm";
    Put(name, MakePpm(5, 7));
    const Args args = {"-i:" + name, "-o:png"};
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.out, Banner() + Command(args) + "EINGABE: " + name + "\nAUSGABE: png\n\nLese " + name +
                           "... ERFOLGREICH!\nSchreibe my \"best\" pic.png... ERFOLGREICH!\n\n");
    EXPECT_EQ(run.exitCode, 0);
    const qvtest::PngDecoded png =
        qvtest::DecodePng(qvtest::ReadWholeFile(m_folder + "/my \"best\" pic.png"));
    EXPECT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 7u);

    // An opening quote without its closing one ends with its argument; the next option counts.
    Put("a b.ppm", MakePpm(4, 4));
    const ProgramRun unclosed = Run({"/i:\"a b.ppm", "/o:gif"});
    // Only a fragment is checked: the lost quote leaves the plain name "a b.ppm" as the input.
    EXPECT_NE(unclosed.out.find("EINGABE: a b.ppm\nAUSGABE: gif\n\nLese a b.ppm... ERFOLGREICH!\n"
                                "Schreibe a b.gif... ERFOLGREICH!\n\n"),
              std::string::npos)
        << unclosed.out;
    EXPECT_EQ(unclosed.exitCode, 0);
}

// Hidden files (such as another save's temporary) are left to patterns that start with a dot.
TEST_F(ConsoleProgramTest, WildcardsLeaveHiddenFilesAlone) {
    Put("a.ppm", MakePpm(4, 4));
    Put(".hidden.png", MakePpm(3, 3)); // a PPM under a PNG name: content decides on loading
    Put(".qv-save-abc", {'p', 'a', 'r', 't'});
    // Both "*" and "*.*" skip the dot files. a.gif is removed after each run so the next run's "*"
    // does not take it as a second input.
    for (const char* pattern : {"/i:*", "/i:*.*"}) {
        const Args args = {pattern, "/o:gif"};
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.out,
                  Banner() + Command(args) + "EINGABE: " + std::string(pattern).substr(3) +
                      "\nAUSGABE: gif\n\nLese a.ppm... ERFOLGREICH!\nSchreibe a.gif... ERFOLGREICH!\n"
                      "\n1 Datei erfolgreich durchgeführt.\n0 Dateien bearbeiten fehlgeschlagen.\n\n");
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(unlink((m_folder + "/a.gif").c_str()), 0);
    }
    // Neither visible pattern converted .hidden.png.
    EXPECT_FALSE(Exists(".hidden.gif"));

    // ".*" matches both dot files: .hidden.png loads as the PPM it holds, while .qv-save-abc's
    // four bytes load as no image. That makes one success, one failure and exit code 2.
    const Args hidden = {"/i:.*", "/o:gif"};
    const ProgramRun run = Run(hidden);
    EXPECT_EQ(run.out, Banner() + Command(hidden) +
                           "EINGABE: .*\nAUSGABE: gif\n\n"
                           "Lese .hidden.png... ERFOLGREICH!\nSchreibe .hidden.gif... ERFOLGREICH!\n"
                           "Lese .qv-save-abc... FEHLGESCHLAGEN!!\n\n"
                           "FEHLER: \".qv-save-abc\" laden fehlgeschlagen als Eingabe!\n"
                           "\n1 Datei erfolgreich durchgeführt.\n1 Datei bearbeiten fehlgeschlagen.\n\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Exists(".hidden.gif"));
    // a.gif was deleted in the loop, and ".*" does not match a.ppm.
    EXPECT_FALSE(Exists("a.gif"));
}

TEST_F(ConsoleProgramTest, AWildcardRunCountsConvertedAndFailedFiles) {
    // The pattern "*.ppm" must take A.PPM in capitals, skip skip.png, and list the folder sub.ppm
    // neither as converted nor as failed.
    ASSERT_EQ(mkdir((m_folder + "/pics").c_str(), 0700), 0);
    Put("pics/b.ppm", MakePpm(8, 8));
    Put("pics/A.PPM", MakePpm(6, 4));
    Put("pics/c.ppm", {'b', 'r', 'o', 'k', 'e', 'n'});
    Put("pics/skip.png", MakePpm(2, 2));
    ASSERT_EQ(mkdir((m_folder + "/pics/sub.ppm").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((m_folder + "/elsewhere").c_str(), 0700), 0);

    const Args args = {"/i:../pics/*.ppm", "/o:jpg"};
    // The run starts in elsewhere, so "../pics" is relative to it and stays as given in every line
    // and in the output names.
    const ProgramRun run = RunProgram(kProgram, "QvConsole", args, m_folder + "/elsewhere");
    EXPECT_EQ(run.out, Banner() + Command(args) +
                           "EINGABE: ../pics/*.ppm\nAUSGABE: jpg\nQUALITÄTSSTUFE: 60 (Standard)\n\n"
                           "Lese ../pics/A.PPM... ERFOLGREICH!\nSchreibe ../pics/A.jpg... ERFOLGREICH!\n"
                           "Lese ../pics/b.ppm... ERFOLGREICH!\nSchreibe ../pics/b.jpg... ERFOLGREICH!\n"
                           "Lese ../pics/c.ppm... FEHLGESCHLAGEN!!\n\n"
                           "FEHLER: \"../pics/c.ppm\" laden fehlgeschlagen als Eingabe!\n"
                           "\n2 Dateien erfolgreich durchgeführt.\n1 Datei bearbeiten fehlgeschlagen.\n\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Exists("pics/A.jpg"));
    EXPECT_TRUE(Exists("pics/b.jpg"));
    EXPECT_FALSE(Exists("pics/c.jpg"));
}

TEST_F(ConsoleProgramTest, CountLinesUseTheSingularForExactlyOne) {
    Put("one.ppm", MakePpm(4, 4));
    const Args args = {"/i:o?e.*", "/o:jpg"};
    const ProgramRun run = Run(args);
    // Fifteen lines: three of banner, two of command, four of parameters with the default quality,
    // two for the conversion, a blank line, two counts, and the empty string after the final line
    // break. The counts therefore sit at size-3 and size-2.
    EXPECT_EQ(Lines(run.out).size(), 15u);
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(lines[lines.size() - 3], "1 Datei erfolgreich durchgeführt.");
    EXPECT_EQ(lines[lines.size() - 2], "0 Dateien bearbeiten fehlgeschlagen.");
    EXPECT_EQ(run.exitCode, 0);

    // A second run also matches the output of the first, which is an input now: neither file is
    // written.
    const ProgramRun again = Run(args);
    // one.ppm and one.jpg now both map to one.jpg, which is itself an input, so both fail: 0
    // converted, 2 failed, exit code 2.
    EXPECT_NE(again.out.find("\n0 Dateien erfolgreich durchgeführt.\n2 Dateien bearbeiten fehlgeschlagen.\n"),
              std::string::npos);
    EXPECT_EQ(again.exitCode, 2);
}

TEST_F(ConsoleProgramTest, APatternWithoutMatchesPrintsZeroCounts) {
    // No matching file, a missing folder and a folder wildcard with nothing to match all give an
    // empty run: zero counts and exit code 0.
    for (const char* pattern : {"/i:*.gif", "/i:nowhere/*.ppm", "/i:pi*/x.ppm"}) {
        const Args args = {pattern, "/o:png"};
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.out, Banner() + Command(args) + "EINGABE: " + std::string(pattern).substr(3) +
                               "\nAUSGABE: png\n\n\n0 Dateien erfolgreich durchgeführt.\n"
                               "0 Dateien bearbeiten fehlgeschlagen.\n\n");
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST_F(ConsoleProgramTest, ConvertingOntoTheInputIsRefusedAndLeavesItWhole) {
    const std::vector<uint8_t> original = MakePpm(8, 8);
    // Writing photo.jpg would replace the file it was read from; the program refuses, names the
    // output parameter "jpg" in the error, and leaves the bytes as they were.
    Put("photo.jpg", original); // a PPM under a JPEG name: content decides on loading
    const ProgramRun run = Run({"/i:photo.jpg", "/o:jpg"});
    EXPECT_NE(run.out.find("Schreibe photo.jpg... FEHLGESCHLAGEN!!\n\n"
                           "FEHLER: Schreiben fehlgeschlagen \"jpg\" als Ausgabe.\n"),
              std::string::npos);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(qvtest::ReadWholeFile(m_folder + "/photo.jpg"), original);
}

TEST_F(ConsoleProgramTest, BadInputIsReportedWithoutHarm) {
    const std::vector<uint8_t> good = MakePpm(8, 8);
    Put("a.ppm", good);
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 40);
    Put("cut.ppm", cut);
    // The header claims 99999 by 99999 pixels but no pixel data follows; cut.ppm lacks its last 40
    // bytes.
    Put("huge.ppm",
        {'P', '6', '\n', '9', '9', '9', '9', '9', ' ', '9', '9', '9', '9', '9', '\n', '2', '5', '5', '\n'});
    ASSERT_EQ(mkdir((m_folder + "/dir").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((m_folder + "/folder.jpg").c_str(), 0700), 0);
    // A FIFO with no writer, given as an input.
    ASSERT_EQ(mkfifo((m_folder + "/pipe.ppm").c_str(), 0600), 0);
    const std::string longName(5000, 'n');

    const auto loadFailed = [](const std::string& input) {
        return "Lese " + input + "... FEHLGESCHLAGEN!!\n\nFEHLER: \"" + input +
               "\" laden fehlgeschlagen als Eingabe!\n";
    };
    const auto writeFailed = [](const std::string& output, const std::string& built) {
        return "Lese a.ppm... ERFOLGREICH!\nSchreibe " + built + "... FEHLGESCHLAGEN!!\n\n" +
               "FEHLER: Schreiben fehlgeschlagen \"" + output + "\" als Ausgabe.\n";
    };
    struct Case {
        std::string input;
        std::string output;
        std::string report;
    };
    // A 5000-character name fails at access, not at loading. As outputs, a missing folder, a file
    // used as a folder, an existing folder and an overlong name each fail at writing after a good
    // read.
    const Case cases[] = {
        {"missing.ppm", "jpg", "FEHLER: Zugriff nicht möglich \"missing.ppm\" als Eingabe!\n"},
        {longName, "jpg", "FEHLER: Zugriff nicht möglich \"" + longName + "\" als Eingabe!\n"},
        {"dir", "jpg", loadFailed("dir")},
        {"pipe.ppm", "gif", loadFailed("pipe.ppm")},
        {"cut.ppm", "png", loadFailed("cut.ppm")},
        {"huge.ppm", "j2k", loadFailed("huge.ppm")},
        {"a.ppm", "no/such/x.jpg", writeFailed("no/such/x.jpg", "no/such/x.jpg")},
        {"a.ppm", "a.ppm/x.png", writeFailed("a.ppm/x.png", "a.ppm/x.png")},
        {"a.ppm", "folder.jpg", writeFailed("folder.jpg", "folder.jpg")},
        {"a.ppm", longName + ".gif", writeFailed(longName + ".gif", longName + ".gif")},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run({"/i:" + c.input, "/o:" + c.output});
        const std::string tail = c.report + "\n";
        // ASSERT first, so substr never gets a start past the end, which would throw.
        ASSERT_GE(run.out.size(), tail.size());
        EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail)
            << c.input.substr(0, 20) << " " << c.output.substr(0, 20);
        EXPECT_EQ(run.exitCode, 2);
    }
    // No failed read or write changed the inputs.
    EXPECT_EQ(qvtest::ReadWholeFile(m_folder + "/a.ppm"), good);
    EXPECT_EQ(qvtest::ReadWholeFile(m_folder + "/cut.ppm"), cut);
}

// Why a file failed goes to standard error, one line per failure, while standard output stays as
// it always was.
TEST_F(ConsoleProgramTest, AFailureNamesItsReasonOnStandardError) {
    Put("a.ppm", MakePpm(8, 8));
    Put("wide.ppm", MakePpm(65501, 1)); // wider than libjpeg's limit of 65,500 pixels
    const std::string longName(300, 'n');
    const auto writeFailed = [](const std::string& input, const std::string& output,
                                const std::string& built) {
        return "Lese " + input + "... ERFOLGREICH!\nSchreibe " + built + "... FEHLGESCHLAGEN!!\n\n" +
               "FEHLER: Schreiben fehlgeschlagen \"" + output + "\" als Ausgabe.\n";
    };
    struct Case {
        std::string input;
        std::string output;
        std::string report; // the lines of the conversion on standard output
        std::string reason; // standard error
    };
    const Case cases[] = {
        {"missing.ppm", "jpg", "FEHLER: Zugriff nicht möglich \"missing.ppm\" als Eingabe!\n",
         "missing.ppm: No such file or directory\n"},
        {"a.ppm", "no/such/x.jpg", writeFailed("a.ppm", "no/such/x.jpg", "no/such/x.jpg"),
         "no/such/x.jpg: No such file or directory\n"},
        {"a.ppm", longName + ".jpg", writeFailed("a.ppm", longName + ".jpg", longName + ".jpg"),
         longName + ".jpg: File name too long\n"},
        {"wide.ppm", "jpg", writeFailed("wide.ppm", "jpg", "wide.jpg"),
         "wide.jpg: Maximum supported image dimension is 65500 pixels\n"},
    };
    for (const Case& c : cases) {
        const Args args = {"/i:" + c.input, "/o:" + c.output};
        const ProgramRun run = Run(args);
        // All four targets are JPEG, so each run prints the default quality line; standard error
        // holds exactly one reason line.
        EXPECT_EQ(run.out, Banner() + Command(args) + "EINGABE: " + c.input + "\nAUSGABE: " + c.output +
                               "\nQUALITÄTSSTUFE: 60 (Standard)\n\n" + c.report + "\n")
            << c.output.substr(0, 20);
        EXPECT_EQ(run.err, c.reason);
        EXPECT_EQ(run.exitCode, 2);
    }
}

TEST_F(ConsoleProgramTest, AFolderWithoutWritePermissionIsNamedAsTheReason) {
    // Root may write anywhere: the program then runs as an ordinary user, for whom the test
    // folder must be open.
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        // 0755 lets the other user enter the test folder and read a.ppm, which is made 0644 below.
        ASSERT_EQ(chmod(m_folder.c_str(), 0755), 0);
    }
    // 0555 gives no one but root the right to create files in locked, hence the run as another
    // user when the test is root.
    ASSERT_EQ(mkdir((m_folder + "/locked").c_str(), 0555), 0);
    Put("a.ppm", MakePpm(8, 8));
    ASSERT_EQ(chmod((m_folder + "/a.ppm").c_str(), 0644), 0);
    const Args args = {"/i:a.ppm", "/o:locked/a.png"};
    // 65534 is used as both the user and the group id.
    const uid_t nobody = 65534;
    const ProgramRun run =
        asRoot ? qvconsole_test::RunProgramAs(nobody, nobody, kProgram, "QvConsole", args, m_folder)
               : Run(args);
    // Exit codes 125 and up with no output mean the child failed to change identity, enter the
    // folder or exec, so the program never ran; the test is skipped, not failed.
    if (asRoot && run.exitCode >= 125 && run.out.empty())
        GTEST_SKIP() << "the program cannot run as nobody here";
    EXPECT_EQ(run.out, Banner() + Command(args) +
                           "EINGABE: a.ppm\nAUSGABE: locked/a.png\n\nLese a.ppm... ERFOLGREICH!\n"
                           "Schreibe locked/a.png... FEHLGESCHLAGEN!!\n\n"
                           "FEHLER: Schreiben fehlgeschlagen \"locked/a.png\" als Ausgabe.\n\n");
    EXPECT_EQ(run.err, "locked/a.png: Permission denied\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(Exists("locked/a.png"));
}

// A disk that fills up while the file is written (here: the file-size limit, which the program
// meets as a failed write) is named, for every target, and nothing is left behind.
TEST_F(ConsoleProgramTest, AWriteThatRunsOutOfRoomIsNamedAsTheReason) {
    Put("a.ppm", MakePpm(120, 90));
    for (const char* output : {"a.jpg", "a.png", "a.gif", "a.j2k"}) {
        const Args args = {"/i:a.ppm", std::string("/o:") + output};
        // The child is prlimit, which sets a 64-byte file-size limit and then runs the program
        // with the remaining arguments; the 120 by 90 picture needs more room than that in every
        // format.
        Args limited = {"--fsize=64", kProgram};
        limited.insert(limited.end(), args.begin(), args.end());
        const ProgramRun run = RunProgram("/usr/bin/prlimit", "prlimit", limited, m_folder);
        EXPECT_NE(run.out.find(std::string("Schreibe ") + output + "... FEHLGESCHLAGEN!!\n"),
                  std::string::npos)
            << run.out;
        // The reason names the output file with the system's text for a file over the size limit.
        EXPECT_EQ(run.err, std::string(output) + ": File too large\n");
        EXPECT_EQ(run.exitCode, 2);
        // The cut-short write leaves no partial file behind.
        EXPECT_FALSE(Exists(output));
    }
}

// The banner's version comes from the record in the program file that runs.
class ConsoleBannerTest : public ConsoleProgramTest {
protected:
    // A copy of the program with its version record changed by `patch`.
    std::string PatchedCopy(void (*patch)(uint8_t* descriptor)) {
        // Reads the program's bytes, finds the first occurrence of the marker, and lets patch edit
        // from 8 bytes in, right after the seven letters and the zero byte.
        std::vector<uint8_t> bytes = qvtest::ReadWholeFile(kProgram);
        const uint8_t marker[] = {'Q', 'O', 'R', 'V', 'A', 'N', 'E', 0, 0xBD, 0x04, 0xEF, 0xFE};
        const auto at = std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
        // A missing marker fails the test, and the empty path makes the following run fail to
        // start instead of running the unpatched program.
        EXPECT_NE(at, bytes.end());
        if (at == bytes.end()) return {};
        patch(&*at + 8);
        // The copy is written into the test folder, which TearDown removes, and made executable so
        // RunProgram can start it.
        const std::string copy = m_folder + "/QvCopy";
        EXPECT_TRUE(qvtest::WriteWholeFile(copy, bytes));
        EXPECT_EQ(chmod(copy.c_str(), 0755), 0);
        return copy;
    }
};

TEST_F(ConsoleBannerTest, ShowsTheProductVersionOfItsOwnFile) {
    const std::string copy = PatchedCopy([](uint8_t* desc) {
        // Writes two 32-bit words at offset 16 of the record in the host's byte order; the banner
        // must then show version 7.8.9.10.
        const uint32_t product[2] = {0x00070008, 0x0009000A};
        std::memcpy(desc + 16, product, sizeof(product));
    });
    const ProgramRun run = RunProgram(copy, "qorvan", {}, m_folder);
    EXPECT_EQ(Lines(run.out).at(0), "Velbrook Quorvane 2004  Version 7.8.9.10");
}

TEST_F(ConsoleBannerTest, LeavesTheProductLineOutWithoutARecord) {
    // Flipping every bit of the first byte after the marker's text changes the record's start, and
    // the banner must then leave out the product line.
    const std::string copy = PatchedCopy([](uint8_t* desc) { desc[0] ^= 0xFF; });
    const ProgramRun run = RunProgram(copy, "qorvan", {}, m_folder);
    EXPECT_EQ(run.out, kCopyright + "\n\nBEFEHL: qorvan\n\n" + Usage() + "\n");
    EXPECT_EQ(run.exitCode, 0);
}

} // namespace
