#include "encode_in_turn.h"

namespace qv {

bool EncodeInTurn(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
                  std::vector<CEncodeResult>& results, ConvertWatch* watch) {
    const int count = int(job.sources.size());
    reports.SetProgress(0, count);
    for (int i = 0; i < count; ++i) {
        if (cancel) return false;
        reports.SetProgress(i, count);
        reports.SetStatus(FormatEncodeText(kStringEncodingImage, i + 1, count));

        CEncodeResult result;
        result.m_sourcePath = job.sources[size_t(i)];
        result.m_outputPath = OutputPathFor(job, result.m_sourcePath);
        if (ReadyToConvert(job, reports, cancel, result)) {
            std::string saveError;
            if (ConvertForTarget(result.m_sourcePath, result.m_outputPath, job.target, &saveError, watch,
                                 size_t(i)))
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
