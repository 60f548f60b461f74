#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "wizard/batch_job.h"
#include "wizard/wizard_texts.h"

// One encoding run as the worker thread carries it out, file after file, without any window: what
// it tells the encoding page and asks the user goes through EncodeReports.
namespace qv {

// The run's text of `id` (kStringEncodingImage and the others in wizard_texts.h) with its %d and
// %s filled in.
std::string FormatEncodeText(int id, const std::string& first, const std::string& second = {});
std::string FormatEncodeText(int id, int first, int second);

// What the run reports, in the order it happens. Every call may wait (the page is asked on its
// own thread).
class EncodeReports {
public:
    virtual ~EncodeReports() = default;
    virtual void SetProgress(int position, int range) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    // Text for the end of the log; a line ends with '\n'.
    virtual void AppendLog(const std::string& text) = 0;
    // The output exists: may it be replaced? The question names `outputName`.
    virtual bool AskOverwrite(const std::string& outputName) = 0;
};

// The steps of one file's conversion: reading the source, preparing the picture for the target,
// encoding it (and, in a run file after file, writing it).
enum class ConvertStep { Read, Prepare, Encode };

// Follows the work a run does on its files: told after each step, on the thread that took it (a
// worker's, when files are converted ahead of their turn). It must not wait for the run.
class ConvertWatch {
public:
    virtual ~ConvertWatch() = default;
    // `file` is the source's index in the job; `ok` is false when the step failed.
    virtual void StepTaken(size_t file, ConvertStep step, bool ok) = 0;
};

// Loads `source`, prepares it for the job's target and saves it at `output`. True when the save
// succeeded. Nothing is left at `output` when it fails.
// When the save fails, `saveError` (if given) receives its reason. `watch` (if given) is told
// each step as the job's file `file`.
bool ConvertForTarget(const std::string& source, const std::string& output, const TargetJob& target,
                      std::string* saveError = nullptr, ConvertWatch* watch = nullptr, size_t file = 0);
// The preparation alone, on a loaded image: palette targets are quantized to the colour count at
// the depth they were loaded with; the others are raised to true colour and given their quality.
// False, with the image untouched and the reason in its error text, when the picture is larger
// than the target can hold. A conversion that cannot be made leaves the image as it was;
// `outOfMemory` (if given) tells when that was for a lack of memory.
bool PrepareForTarget(CxImage& image, const TargetJob& target, bool* outOfMemory = nullptr);
// Why the save of a prepared image failed: the lack of memory its conversion met (the target may
// then refuse the picture's depth), else the image's error text.
std::string SaveFailureReason(const CxImage& image, bool outOfMemory);

// One file's turn before its conversion: skips it (logged, with its status set) when it is its own
// output or when the overwrite question is declined, or due after a cancel; otherwise logs the
// conversion and returns true.
bool ReadyToConvert(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
                    CEncodeResult& result);

// The run: one record per source, in order, appended to `results` as each file ends. Before each
// file `cancel` is looked at; when set, the run ends there. A question still due after the cancel
// was set is answered No without asking. Work done ahead on later files stops at its next step
// once `cancel` is set, and no later file is read: the run ends as soon as the file in hand is
// done. True when the run went through all files. `watch` (if given) follows the steps.
bool EncodeAll(const BatchJob& job, EncodeReports& reports, const std::atomic<bool>& cancel,
               std::vector<CEncodeResult>& results, ConvertWatch* watch = nullptr);

// Tells `watch`, if any, of a step.
inline void TellStep(ConvertWatch* watch, size_t file, ConvertStep step, bool ok) {
    if (watch) watch->StepTaken(file, step, ok);
}

} // namespace qv
