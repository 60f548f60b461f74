#pragma once

#include <atomic>
#include <vector>

#include "wizard/batch_job.h"
#include "wizard/encode_steps.h"

// One encoding run as the worker thread carries it out, file after file, without any window: what
// it tells the encoding page and asks the user goes through EncodeReports. It picks one of two
// roads (encode_in_turn.h, encode_at_once.h), which share the steps of encode_steps.h.
namespace qv {

// The run: one record per source, in order, appended to `results` as each file ends. Before each
// file `cancel` is looked at; when set, the run ends there. A question still due after the cancel
// was set is answered No without asking. Work done ahead on later files stops at its next step
// once `cancel` is set, and no later file is read: the run ends as soon as the file in hand is
// done. Once `abandon` (if given) is set as well, the file in hand is given up at its next step
// and nothing more is written. True when the run went through all files. `watch` (if given)
// follows the steps.
bool EncodeAll(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
               std::vector<CEncodeResult>& results, ConvertWatch* watch = nullptr,
               const std::atomic<bool>* abandon = nullptr);

} // namespace qv
