#pragma once

#include <atomic>
#include <vector>

#include "wizard/batch_job.h"
#include "wizard/encode_run.h"

namespace qv {

// EncodeAll on this thread alone: each file is read, prepared and written at its turn.
bool EncodeInTurn(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
                  std::vector<CEncodeResult>& results, ConvertWatch* watch);

} // namespace qv
