/*
 * Drives one console run: the arguments are parsed, the banner and the command line printed, and
 * then either usage is shown or the input and output options are checked, the target format is
 * taken from the output text, and JPEG and J2K get a quality. A single input goes to ConvertFile;
 * a wildcard input goes to ConvertMatches, which converts the matches in turn or, when more than
 * one thread is allowed, through a FileBatch with per-file streams. The result is EXIT_ALL_DONE or
 * EXIT_SOME_FAILED.
 */
#include "console_flow.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "command_line_options.h"
#include "console_output.h"
#include "console_strings.h"
#include "convert_file.h"
#include "core/file_batch.h"
#include "core/file_path.h"
#include "core/file_version_info.h"
#include "core/targets.h"
#include "format_helpers.h"
#include "imaging/image_format.h"
#include "ordered_output.h"
#include "run_inputs.h"
#include "wildcard.h"

namespace qv {

namespace {

constexpr int kDefaultQuality = qv::DEFAULT_QUALITY;

// The value of the first of the names that is present; a present option wins even when empty.
const std::string* FirstOption(const CCommandLineOptions& options, std::initializer_list<const char*> names) {
    // Example: with both "/in:a" and "/i:" given, the names {"i", "in", "input"} yield the empty
    // value of i, and the caller then reports the input as missing.
    for (const char* name : names)
        if (const std::string* value = options.GetOption(name)) return value;
    return nullptr;
}

// A decimal number as atoi reads it (leading blanks, sign, digits; anything else gives 0),
// saturated at the limits of int instead of overflowing.
int ReadNumber(const std::string& text) {
    // "99999999999" gives INT_MAX instead of wrapping; "12abc" gives 12.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

int NumberOption(const CCommandLineOptions& options, const char* name, int fallback) {
    const std::string* value = options.GetOption(name);
    // An option given without a value, such as "/dither", falls back as if it were absent.
    return value && !value->empty() ? ReadNumber(*value) : fallback;
}

void PrintCount(ConsoleOutput& out, long long count, int doneText) {
    // IDS_FILE for exactly 1, IDS_FILES otherwise, 0 included.
    out << count << " " << LoadConsoleString(count == 1 ? IDS_FILE : IDS_FILES) << " "
        << LoadConsoleString(doneText) << ".";
    out.EndLine();
}

// Converts the files one after the other on this thread.
long long ConvertInTurn(const std::vector<std::string>& paths, const RunInputs& inputs,
                        const std::string& output, int format, int quality, int dither, int bits,
                        FILE* stream) {
    long long converted = 0;
    for (const std::string& path : paths)
        if (ConvertFile(path.c_str(), output.c_str(), format, quality, dither, bits, inputs, stream))
            ++converted;
    return converted;
}

// Converts several files at once, with the lines of the serial run: each file prints through
// streams of its own that go out in the order of the files. A file that shares its input or
// output with an earlier one starts only once that one is written.
long long ConvertAtOnce(const std::vector<std::string>& paths, const RunInputs& inputs,
                        const std::string& output, int format, int quality, int dither, int bits,
                        FILE* stream, const qv::FileBatchLimits& limits) {
    // Each file's keys are its own path keys followed by those of the output name it will get, so
    // EarlierSharers can tie a file to an earlier one that shares a key.
    std::vector<std::vector<std::string>> keys(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        keys[i] = qv::PathKeys(paths[i]);
        for (std::string& key : qv::PathKeys(OutputNameFor(paths[i].c_str(), output.c_str(), format)))
            keys[i].push_back(std::move(key));
    }
    OrderedOutput lines(paths.size());
    constexpr int kOnThisThread = -1; // no stream of its own: converted in turn by the caller
    std::vector<int> results(paths.size(), 0);
    // The task for file i opens its two ordered streams; when either cannot be opened, it closes
    // what it has and marks the file so that the caller's loop converts it.
    qv::FileBatch batch(qv::EarlierSharers(keys), limits, [&](size_t i) {
        FILE* out = lines.Open(i, stream);
        FILE* errors = out ? lines.Open(i, stderr) : nullptr;
        if (!errors) {
            if (out) std::fclose(out);
            results[i] = kOnThisThread;
            return;
        }
        results[i] =
            ConvertFile(paths[i].c_str(), output.c_str(), format, quality, dither, bits, inputs, out, errors);
        std::fclose(out);
        std::fclose(errors);
    });
    long long converted = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Files are collected in their order: a deferred file is converted here after WaitDone,
        // straight onto the real stream, and then Finish and Release follow, so a later file
        // sharing this one's keys starts only after it.
        batch.WaitDone(i);
        if (results[i] == kOnThisThread)
            results[i] =
                ConvertFile(paths[i].c_str(), output.c_str(), format, quality, dither, bits, inputs, stream);
        lines.Finish(i);
        batch.Release(i);
        if (results[i] == 1) ++converted;
    }
    return converted;
}

// Converts every regular file of the pattern's folder whose name matches the pattern and prints
// both counts. False when any file failed.
bool ConvertMatches(ConsoleOutput& out, const std::string& input, const std::string& output, int format,
                    int quality, int dither, int bits, FILE* stream) {
    CFilePath pattern;
    std::vector<std::string> paths;
    // When the pattern cannot be split no file is taken, so both counts print 0 and the run counts
    // as a success.
    if (pattern.Split(input.c_str())) {
        const std::string folder = pattern.GetDrive() + pattern.GetDir();
        for (const std::string& name : FindMatchingFiles(folder, pattern.GetName() + pattern.GetExt()))
            paths.push_back(folder + name);
    }
    // Every match is taken before anything is written, so no output may replace one of them.
    const RunInputs inputs(paths);
    const qv::FileBatchLimits limits = qv::DefaultFileBatchLimits(qv::FramesPerPictureFor(format));
    // Threads are used only when the limits allow more than one and there is more than one file.
    const long long converted =
        limits.threads > 1 && paths.size() > 1
            ? ConvertAtOnce(paths, inputs, output, format, quality, dither, bits, stream, limits)
            : ConvertInTurn(paths, inputs, output, format, quality, dither, bits, stream);
    // Everything not converted counts as failed: 10 matches with 7 converted print 7 done and 3
    // not done.
    const long long failed = (long long)paths.size() - converted;
    out.EndLine();
    PrintCount(out, converted, IDS_DONE);
    PrintCount(out, failed, IDS_NOT_DONE);
    return failed == 0;
}

} // namespace

void PrintBanner(const std::string& programPath, FILE* stream) {
    ConsoleOutput out(stream);
    CFileVersionInfo version;
    if (version.Open(programPath.c_str())) {
        std::string text = version.GetVersionText();
        for (char& c : text)
            if (c == ',') c = '.';
        out << LoadConsoleString(IDS_PRODUCT) << "  " << LoadConsoleString(IDS_VERSION) << " " << text;
        out.EndLine();
    }
    out << LoadConsoleString(IDS_COPYRIGHT);
    out.EndLine();
    out.EndLine();
}

void PrintUsage(FILE* stream) {
    ConsoleOutput out(stream);
    out << LoadConsoleString(IDS_USAGE);
    out.EndLine();
    out.EndLine();
    out << LoadConsoleString(IDS_EXAMPLES) << ":";
    out.EndLine();
    out.EndLine();
    out << "  " << LoadConsoleString(IDS_EXAMPLE_J2K);
    out.EndLine();
    out << "  " << LoadConsoleString(IDS_EXAMPLE_J2K_TEXT);
    out.EndLine();
    out.EndLine();
    out << "  " << LoadConsoleString(IDS_EXAMPLE_JPG);
    out.EndLine();
    out << "  " << LoadConsoleString(IDS_EXAMPLE_JPG_TEXT);
    out.EndLine();
    out.EndLine();
    out << LoadConsoleString(IDS_SUPPORT);
    out.EndLine();
    out.EndLine();
}

int RunConsole(int argc, const char* const* argv, const std::string& programPath, FILE* stream) {
    ConsoleOutput out(stream);
    CCommandLineOptions options(nullptr, false);
    options.ParseArguments(argc, argv);
    const std::string& commandLine = options.Line();
    // A program started with no arguments shows usage.
    const bool bareStart = argc <= 1;
    PrintBanner(programPath, stream);
    out << LoadConsoleString(IDS_COMMAND) << ": " << commandLine;
    out.EndLine();
    out.EndLine();

    int exitCode = EXIT_ALL_DONE;
    const char* error = LoadConsoleString(IDS_ERROR);
    if (bareStart || options.GetOption("h") || options.GetOption("help") || options.GetOption("?") ||
        strcasecmp(commandLine.c_str(), "qorvan") == 0) {
        PrintUsage(stream);
    } else {
        const std::string* input = FirstOption(options, {"i", "in", "input"});
        const std::string* output = FirstOption(options, {"o", "out", "output"});
        // Both missing options are reported before the run fails, so one run names every problem.
        if (!input || input->empty()) {
            out << error << ": " << LoadConsoleString(IDS_INPUT_MISSING) << ".";
            out.EndLine();
        }
        if (!output || output->empty()) {
            out << error << ": " << LoadConsoleString(IDS_OUTPUT_MISSING) << ".";
            out.EndLine();
        }
        if (!input || input->empty() || !output || output->empty()) {
            exitCode = EXIT_SOME_FAILED;
        } else {
            const int dither = NumberOption(options, "dither", 1);
            const int bits = NumberOption(options, "bits", 8);
            // "/q" wins over "/quality"; an empty value gives -1, which means no quality was asked
            // for.
            const std::string* q = options.GetOption("q");
            if (!q) q = options.GetOption("quality");
            int quality = q && !q->empty() ? ReadNumber(*q) : -1;

            // The output text is tried as a format word first, then by its extension.
            int format = FormatFromWord(output->c_str());
            if (format == FORMAT_UNKNOWN) format = FormatFromExtension(output->c_str());

            out << LoadConsoleString(IDS_INPUT) << ": " << *input;
            out.EndLine();
            out << LoadConsoleString(IDS_OUTPUT) << ": " << *output;
            out.EndLine();
            // Only JPEG and J2K print a quality line and have -1 replaced by the default; other
            // formats pass -1 on.
            if (format == FORMAT_JPEG || format == FORMAT_J2K) {
                if (quality == -1) {
                    out << LoadConsoleString(IDS_QUALITY_DEFAULT);
                    quality = kDefaultQuality;
                } else {
                    out << LoadConsoleString(IDS_QUALITY) << " " << quality;
                }
                out.EndLine();
            }
            out.EndLine();

            // An unknown format is reported after the input and output lines have been printed.
            if (format == FORMAT_UNKNOWN) {
                out << error << ": " << LoadConsoleString(IDS_NO_TARGET_FORMAT) << "!";
                out.EndLine();
                exitCode = EXIT_SOME_FAILED;
            } else if (HasWildcards(input->c_str())) {
                if (!ConvertMatches(out, *input, *output, format, quality, dither, bits, stream))
                    exitCode = EXIT_SOME_FAILED;
            } else if (!ConvertFile(input->c_str(), output->c_str(), format, quality, dither, bits, stream)) {
                exitCode = EXIT_SOME_FAILED;
            }
        }
    }
    out.EndLine();
    return exitCode;
}

} // namespace qv
