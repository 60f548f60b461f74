#pragma once

#include <vector>

#include "wizard/batch_job.h"
#include "wizard/encode_steps.h"

namespace qv {

// EncodeAll on this thread alone: each file is read, prepared and written at its turn.
bool EncodeInTurn(const BatchJob& job, EncodeReports& reports, const RunStops& stops,
                  std::vector<CEncodeResult>& results, ConvertWatch* watch);

} // namespace qv
