#include "convert_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console_output.h"
#include "console_strings.h"
#include "core/color_depth.h"
#include "core/encode.h"
#include "core/file_path.h"
#include "core/j2k_quality.h"
#include "core/quantize_to_palette.h"
#include "format_helpers.h"
#include "imaging/ximage.h"
#include "run_inputs.h"
#include "system/same_file.h"

namespace qv {

namespace {

// Why the line before failed, for the person at the terminal: on its own stream, so the progress
// and error lines stay as scripts read them.
void PrintReason(FILE* errors, const std::string& name, const char* reason) {
    ConsoleOutput err(errors);
    err << name << ": " << (reason && *reason ? reason : "Unknown error");
    err.EndLine();
}

} // namespace

std::string OutputNameFor(const char* input, const char* output, int format) {
    if (!IsFormatWord(output)) return output ? output : "";
    CFilePath path;
    if (!path.Split(input)) return {};
    return path.GetDrive() + path.GetDir() + path.GetName() + "." + ExtensionForFormat(format);
}

bool PrepareForFormat(CxImage& image, int format, int quality, int dither, int bits) {
    switch (format) {
    case FORMAT_GIF:
    case FORMAT_PNG:
        image.Info().codecOption = GIF_RUNLENGTH;
        if (bits == 8) return qv::QuantizeToPalette(image, 256, dither != 0);
        if (bits == 24) return RaiseColorDepth(image, 24);
        return true;
    case FORMAT_JPEG:
    case FORMAT_J2K:
        if (quality != -1)
            image.SetQuality(uint8_t((format == FORMAT_J2K ? MapJ2KQuality(quality) : quality) & 0xFF));
        return RaiseColorDepth(image, 24);
    default:
        return true;
    }
}

int ConvertFile(const char* input, const char* output, int format, int quality, int dither, int bits,
                FILE* stream, FILE* errors) {
    return ConvertFile(input, output, format, quality, dither, bits, RunInputs(), stream, errors);
}

int ConvertFile(const char* input, const char* output, int format, int quality, int dither, int bits,
                const RunInputs& runInputs, FILE* stream, FILE* errors) {
    ConsoleOutput out(stream);
    const char* error = LoadConsoleString(IDS_ERROR);
    if (!input || access(input, F_OK) != 0) {
        const int why = errno;
        out << error << ": " << LoadConsoleString(IDS_NO_ACCESS) << " \"" << input << "\" "
            << LoadConsoleString(IDS_AS_INPUT) << "!";
        out.EndLine();
        if (input) PrintReason(errors, input, std::strerror(why));
        return 0;
    }
    out << LoadConsoleString(IDS_READING) << " " << input << "... ";

    CxImage image(FORMAT_UNKNOWN);
    if (!image.LoadFile(input, FORMAT_UNKNOWN)) {
        out << LoadConsoleString(IDS_FAILED);
        out.EndLine();
        out.EndLine();
        out << error << ": \"" << input << "\" " << LoadConsoleString(IDS_LOAD_FAILED) << " "
            << LoadConsoleString(IDS_AS_INPUT) << "!";
        out.EndLine();
        PrintReason(errors, input, image.LastError());
        return 0;
    }
    out << LoadConsoleString(IDS_SUCCEEDED);
    out.EndLine();

    const std::string outputName = OutputNameFor(input, output, format);
    out << LoadConsoleString(IDS_WRITING) << " " << outputName << "... ";

    const char* reason = nullptr;
    bool written = false;
    if (outputName.empty())
        reason = std::strerror(ENAMETOOLONG); // the only name that cannot be built: one too long
    // Writing there would replace the input itself: the same file on disk, however it is spelt.
    else if (IsSameFileOnDisk(input, outputName.c_str()))
        reason = "The output is the input file itself";
    else if (runInputs.Holds(outputName.c_str()))
        reason = "The output is another input of this run";
    else if (!FitsTargetFormat(image, format))
        reason = image.LastError();
    else {
        // A conversion that ran out of memory leaves the picture as it was, which the target may
        // then refuse for its depth: the lack of memory is the reason to tell.
        errno = 0;
        const bool outOfMemory = !PrepareForFormat(image, format, quality, dither, bits) && errno == ENOMEM;
        if (!(written = SaveToFile(image, outputName.c_str(), format)))
            reason = outOfMemory ? std::strerror(ENOMEM) : image.LastError();
    }
    if (written) {
        out << LoadConsoleString(IDS_SUCCEEDED);
        out.EndLine();
        return 1;
    }
    out << LoadConsoleString(IDS_FAILED);
    out.EndLine();
    out.EndLine();
    out << error << ": " << LoadConsoleString(IDS_WRITE_FAILED) << " \"" << output << "\" "
        << LoadConsoleString(IDS_AS_OUTPUT) << ".";
    out.EndLine();
    PrintReason(errors, outputName.empty() ? output : outputName, reason);
    return 0;
}

} // namespace qv
