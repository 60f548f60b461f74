#include "wizard/encode_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/color_depth.h"
#include "core/encode.h"
#include "core/j2k_quality.h"
#include "core/quantize_to_palette.h"
#include "encode_at_once.h"

namespace qv {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

template <typename... Args> std::string Format(int id, Args... args) {
    const std::string form = WizardText(id);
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

bool PrepareForTarget(CxImage& image, const TargetJob& target, bool* outOfMemory) {
    if (outOfMemory) *outOfMemory = false;
    if (!FitsTargetFormat(image, Target(target.target).format)) return false;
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

std::string SaveFailureReason(const CxImage& image, bool outOfMemory) {
    return outOfMemory ? std::strerror(ENOMEM) : image.LastError();
}

bool ConvertForTarget(const std::string& source, const std::string& output, const TargetJob& target,
                      std::string* saveError) {
    CxImage image(FORMAT_UNKNOWN);
    if (!image.LoadFile(source.c_str(), FORMAT_UNKNOWN)) return false;
    bool outOfMemory = false;
    if (PrepareForTarget(image, target, &outOfMemory) &&
        SaveToFile(image, output.c_str(), Target(target.target).format))
        return true;
    if (saveError) *saveError = SaveFailureReason(image, outOfMemory);
    return false;
}

bool ReadyToConvert(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
                    CEncodeResult& result) {
    const std::string outputName = FileNameOf(result.m_outputPath);
    if (IsSameFile(result.m_sourcePath, result.m_outputPath)) {
        reports.AppendLog(FormatEncodeText(kStringSkipSame, outputName));
        result.m_status = ENCODE_SKIPPED_SAME;
        return false;
    }
    if (!job.overwrite && Exists(result.m_outputPath) && (cancel || !reports.AskOverwrite(outputName))) {
        reports.AppendLog(FormatEncodeText(kStringSkipDeclined, result.m_sourcePath, result.m_outputPath));
        result.m_status = ENCODE_SKIPPED_DECLINED;
        return false;
    }
    reports.AppendLog(FormatEncodeText(kStringConverting, FileNameOf(result.m_sourcePath), outputName));
    return true;
}

bool EncodeAll(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
               std::vector<CEncodeResult>& results) {
    const FileBatchLimits limits =
        DefaultFileBatchLimits(FramesPerPictureFor(Target(job.target.target).format));
    if (limits.threads > 1 && job.sources.size() > 1) {
        bool ran = false;
        const bool completed = EncodeAllAtOnce(job, reports, cancel, results, limits, ran);
        if (ran) return completed;
    }
    const int count = int(job.sources.size());
    reports.SetProgress(0, count);
    for (int i = 0; i < count; ++i) {
        if (cancel) return false;
        reports.SetProgress(i, count);
        reports.SetStatus(FormatEncodeText(kStringEncodingImage, i + 1, count));

        CEncodeResult result;
        result.m_sourcePath = job.sources[size_t(i)];
        result.m_outputPath = OutputPathFor(job, result.m_sourcePath);
        const std::string outputName = FileNameOf(result.m_outputPath);
        if (ReadyToConvert(job, reports, cancel, result)) {
            std::string saveError;
            if (ConvertForTarget(result.m_sourcePath, result.m_outputPath, job.target, &saveError))
                result.m_status = ENCODE_DONE;
            // Why a file could not be written (a full disk, a missing folder) stands on its line.
            if (!saveError.empty()) reports.AppendLog(" (" + saveError + ")");
            reports.AppendLog("\n");
        }
        results.push_back(std::move(result));
    }
    reports.SetProgress(count, count);
    return !cancel;
}

} // namespace qv
