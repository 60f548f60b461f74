/*
 * Converts a batch's files one by one on the calling thread, asking, logging and reporting
 * progress for each before moving on.
 */
#include "encode_in_turn.h"

namespace qv {

bool EncodeInTurn(const BatchJob& job, EncodeReports& reports, const RunStops& stops,
                  std::vector<CEncodeResult>& results, ConvertWatch* watch) {
    const int count = int(job.sources.size());
    reports.SetProgress(0, count);
    for (int i = 0; i < count; ++i) {
        // A cancel stops before the next file; results then hold only the files already taken.
        if (stops.cancel) return false;
        reports.SetProgress(i, count);
        reports.SetStatus(FormatEncodeText(kStringEncodingImage, i + 1, count));

        CEncodeResult result;
        result.m_sourcePath = job.sources[size_t(i)];
        result.m_outputPath = OutputPathFor(job, result.m_sourcePath);
        // A skipped file still gets a result; its log line was written by ReadyToConvert.
        if (ReadyToConvert(job, reports, stops.cancel, result)) {
            std::string reason;
            if (ConvertForTarget(result.m_sourcePath, result.m_outputPath, job.target, &reason, watch,
                                 size_t(i), [&] { return !stops.Abandoned(); }))
                result.m_status = ENCODE_DONE;
            EndLogLine(reports, reason);
        }
        results.push_back(std::move(result));
    }
    reports.SetProgress(count, count);
    return !stops.cancel;
}

} // namespace qv
