#include "wizard/encode_run.h"

#include "core/file_batch.h"
#include "encode_at_once.h"
#include "encode_in_turn.h"

namespace qv {

bool EncodeAll(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
               std::vector<CEncodeResult>& results, ConvertWatch* watch, const std::atomic<bool>* abandon) {
    const RunStops stops{cancel, abandon};
    // Several files at once where the thread budget allows it; file after file when it does not,
    // or when no worker thread can be started.
    const FileBatchLimits limits =
        DefaultFileBatchLimits(FramesPerPictureFor(Target(job.target.target).format));
    if (limits.threads > 1 && job.sources.size() > 1) {
        bool ran = false;
        const bool completed = EncodeAtOnce(job, reports, stops, results, limits, watch, ran);
        if (ran) return completed;
    }
    return EncodeInTurn(job, reports, stops, results, watch);
}

} // namespace qv
