/*
 * Holds the per-file steps both batch runs share: ReadyToConvert checks the output, asks about it
 * and opens the file's log line, ReadAndPrepare loads the picture and fits it to the target,
 * ConvertForTarget also saves it, and EndLogLine closes the line with any reason. The wanted
 * callback is asked between steps, so an abandoned file stops at its next step.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/color_depth.h"
#include "core/encode.h"
#include "core/j2k_quality.h"
#include "core/quantize_to_palette.h"
#include "wizard/encode_steps.h"

namespace qv {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

template <typename... Args> std::string Format(int id, Args... args) {
    const std::string form = WizardText(id);
    // The first call only measures; a format that yields nothing or fails gives an empty string,
    // and the buffer holds one extra byte for the terminator, trimmed afterwards.
    const int length = std::snprintf(nullptr, 0, form.c_str(), args...);
    if (length <= 0) return {};
    std::string text(size_t(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), form.c_str(), args...);
    text.resize(size_t(length));
    return text;
}

} // namespace

std::string FormatEncodeText(int id, const std::string& first, const std::string& second) {
    return Format(id, first.c_str(), second.c_str());
}

std::string FormatEncodeText(int id, int first, int second) {
    return Format(id, first, second);
}

// Returns false only when the image cannot fit the target format; a failed depth raise or quantize
// still returns true, and outOfMemory tells whether it failed from ENOMEM.
bool PrepareForTarget(CxImage& image, const TargetJob& target, bool* outOfMemory) {
    if (outOfMemory) *outOfMemory = false;
    if (!FitsTargetFormat(image, Target(target.target).format)) return false;
    // Cleared so a stale ENOMEM from an earlier call is not read as this conversion's failure.
    errno = 0;
    bool converted = true;
    switch (target.target) {
    case TARGET_JPEG:
        converted = RaiseColorDepth(image, 24);
        image.SetQuality(uint8_t(std::clamp(target.quality, MIN_QUALITY, MAX_QUALITY)));
        break;
    case TARGET_JPEG2000:
        converted = RaiseColorDepth(image, 24);
        image.SetQuality(uint8_t(MapJ2KQuality(target.quality)));
        break;
    case TARGET_PNG8:
    case TARGET_GIF:
        // A depth of 8 bits or fewer keeps its palette; a failed scan leaves the image as loaded.
        converted = QuantizeToPalette(image, uint32_t(ColorCountOrMax(target.colors)), target.diffusion);
        break;
    case TARGET_PNG24:
        converted = RaiseColorDepth(image, 24);
        break;
    }
    if (outOfMemory) *outOfMemory = !converted && errno == ENOMEM;
    return true;
}

// ENOMEM's system text when preparation ran out of memory, else the image's own last error.
std::string SaveFailureReason(const CxImage& image, bool outOfMemory) {
    return outOfMemory ? std::strerror(ENOMEM) : image.LastError();
}

PreparedFile ReadAndPrepare(const std::string& source, const TargetJob& target, CxImage& image,
                            ConvertWatch* watch, size_t file, const StillWanted& wanted) {
    PreparedFile prepared;
    const bool read = image.LoadFile(source.c_str(), FORMAT_UNKNOWN);
    TellStep(watch, file, ConvertStep::Read, read);
    if (!read) {
        // A file the kit cannot read tells nothing of itself in the log; a lack of memory is the
        // machine's, which the user must be told, as the other programs tell it.
        if (std::strcmp(image.LastError(), std::strerror(ENOMEM)) == 0) prepared.error = image.LastError();
        return prepared;
    }
    // An empty wanted counts as wanted; an unwanted file returns not ready with no error, so no
    // reason is logged for it.
    if (wanted && !wanted()) return prepared;
    prepared.ready = PrepareForTarget(image, target, &prepared.outOfMemory);
    TellStep(watch, file, ConvertStep::Prepare, prepared.ready);
    if (!prepared.ready) prepared.error = SaveFailureReason(image, prepared.outOfMemory);
    return prepared;
}

bool ConvertForTarget(const std::string& source, const std::string& output, const TargetJob& target,
                      std::string* saveError, ConvertWatch* watch, size_t file, const StillWanted& wanted) {
    CxImage image(FORMAT_UNKNOWN);
    const PreparedFile prepared = ReadAndPrepare(source, target, image, watch, file, wanted);
    std::string reason = prepared.error;
    bool saved = false;
    // With no wanted callback a prepared image is always saved; a file given up here returns false
    // with an empty reason.
    if (prepared.ready && (!wanted || wanted())) {
        saved = SaveToFile(image, output.c_str(), Target(target.target).format);
        TellStep(watch, file, ConvertStep::Encode, saved);
        if (!saved) reason = SaveFailureReason(image, prepared.outOfMemory);
    }
    // saveError is written only on failure, so a caller's prior text survives a success.
    if (!saved && saveError) *saveError = reason;
    return saved;
}

bool ReadyToConvert(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
                    CEncodeResult& result) {
    const std::string outputName = FileNameOf(result.m_outputPath);
    // The same-file check comes first, so such a file is skipped even when overwriting is on.
    if (IsSameNameOrFile(result.m_sourcePath, result.m_outputPath)) {
        reports.AppendLog(FormatEncodeText(kStringSkipSame, outputName));
        result.m_status = ENCODE_SKIPPED_SAME;
        return false;
    }
    // With overwrite off and the output present, a set cancel declines without asking; otherwise
    // the user's No declines.
    if (!job.overwrite && Exists(result.m_outputPath) && (cancel || !reports.AskOverwrite(outputName))) {
        reports.AppendLog(FormatEncodeText(kStringSkipDeclined, result.m_sourcePath, result.m_outputPath));
        result.m_status = ENCODE_SKIPPED_DECLINED;
        return false;
    }
    // EndLogLine later adds the reason and newline after this text.
    reports.AppendLog(FormatEncodeText(kStringConverting, FileNameOf(result.m_sourcePath), outputName));
    return true;
}

void EndLogLine(EncodeReports& reports, const std::string& reason) {
    // Why a file could not be converted (a full disk, a missing folder, a lack of memory) stands
    // on its line.
    if (!reason.empty()) reports.AppendLog(" (" + reason + ")");
    reports.AppendLog("\n");
}

} // namespace qv
