#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "imaging/ximage.h"
#include "wizard/batch_job.h"
#include "wizard/wizard_texts.h"

// What both roads of an encoding run do with each file, without any window: its texts, its reports
// to the page, its steps (read, prepare, encode) and the turn that decides whether it is converted
// at all.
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

// What ends a run early, both set by the window thread. `cancel` ends it before its next file and
// gives up the work done ahead of the file in hand; `abandon` (when given) gives up the file in
// hand too, at its next step: there is no time left to finish it.
struct RunStops {
    const std::atomic<bool>& cancel;
    const std::atomic<bool>* abandon = nullptr;
    bool Abandoned() const { return abandon && *abandon; }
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

// Tells `watch`, if any, of a step.
inline void TellStep(ConvertWatch* watch, size_t file, ConvertStep step, bool ok) {
    if (watch) watch->StepTaken(file, step, ok);
}

// Asked before each step after the read: false gives the file up there.
using StillWanted = std::function<bool()>;

// A file read and prepared for its target, or why it went no further.
struct PreparedFile {
    bool ready = false;       // read and prepared: only its encoding is left
    bool outOfMemory = false; // its conversion for the target met a lack of memory
    // Why it went no further: the preparation's reason, or a lack of memory that kept it from
    // being read. Empty for a file the kit cannot read for a reason of the file's own, and for a
    // file that is no longer wanted.
    std::string error;
};

// The first half of a file's conversion, for both roads: reads `source` into `image` and prepares
// it for the target (PrepareForTarget), telling `watch` each step as the job's file `file`.
// `wanted` (if given) is asked before the preparation.
PreparedFile ReadAndPrepare(const std::string& source, const TargetJob& target, CxImage& image,
                            ConvertWatch* watch = nullptr, size_t file = 0, const StillWanted& wanted = {});

// Loads `source`, prepares it for the job's target and saves it at `output`. True when the save
// succeeded. Nothing is left at `output` when it fails.
// When the conversion fails, `saveError` (if given) receives its reason, if it has one that the
// log tells. `watch` (if given) is told each step as the job's file `file`; `wanted` (if given) is
// asked before each step after the read.
bool ConvertForTarget(const std::string& source, const std::string& output, const TargetJob& target,
                      std::string* saveError = nullptr, ConvertWatch* watch = nullptr, size_t file = 0,
                      const StillWanted& wanted = {});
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
// Ends the log line of a file that was converted or tried: its reason, if any, then the break.
void EndLogLine(EncodeReports& reports, const std::string& reason);

} // namespace qv
