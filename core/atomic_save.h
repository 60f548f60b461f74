#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace qv {

// Writes a file so that it is either complete or not there at all: `write` fills a file without a
// name in the target's folder, which is synced and only then given the target's name (replacing an
// existing file, whose mode, owner and group it takes). A failure, or the end of the process at any
// moment, leaves an existing file as it was and no new name in the folder (also through a
// signal's end or std::quick_exit while the save runs). When `write` fails it
// returns false and the reason is its own; every other failure puts the system's reason into
// `reason`, and `writeFailed` tells the two apart.
bool WriteFileAtomically(const char* fileName, const std::function<bool(FILE*)>& write, std::string& reason,
                         bool& writeFailed);

// Test switches; they hold for the whole process and are not for use from several threads.
enum class SaveStage {
    Opened,  // the file to write exists, nothing written yet
    Written, // everything written and synced, not yet named
    Named,   // under its temporary name, just before it replaces the target
};
// Called at each stage of every save (null: nothing).
void SetSaveStageHookForTesting(void (*hook)(SaveStage));
// Uses a named temporary file as on a filesystem that refuses files without a name.
void ForceNamedTemporaryForTesting(bool force);

} // namespace qv
