#pragma once

#include <vector>

#include "core/file_batch.h"
#include "wizard/batch_job.h"
#include "wizard/encode_steps.h"

namespace qv {

// EncodeAll with several files converted at once: the same reports, questions and records in the
// same order as file after file. Each file is read and encoded into memory ahead of its turn; at
// its turn this thread reports it and asks about it as the serial run does, and only then is it
// written (or dropped). A file that reads or writes a path of an earlier file starts once that
// one is written. False as EncodeAll returns false; `ran` is false when no worker could be
// started and nothing was done.
bool EncodeAtOnce(const BatchJob& job, EncodeReports& reports, const RunStops& stops,
                  std::vector<CEncodeResult>& results, const FileBatchLimits& limits, ConvertWatch* watch,
                  bool& ran);

} // namespace qv
