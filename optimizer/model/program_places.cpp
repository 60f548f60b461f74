/*
 * Finds the running program's folder from its module path and chooses the batch wizard beside it,
 * or else the bare name for a PATH lookup.
 */
#include "optimizer/program_places.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "core/file_path.h"
#include "core/module_path.h"

extern char** environ;

namespace qv {

const char* const kHomePageAddress = "https://www.velbrook.example/";

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// Drive plus directory of the module path, which keeps the trailing separator; a zero length from
// GetModuleLongPath gives an empty result.
std::string ProgramFolder() {
    char buffer[kModulePathBufferSize];
    if (GetModuleLongPath(buffer, sizeof buffer) == 0) return {};
    const CFilePath parts(buffer);
    return parts.GetDrive() + parts.GetDir();
}

// With an empty folder the file check is skipped, as "QvWizard" alone would then be tested against
// the working folder.
std::string BatchWizardProgram(const std::string& folder) {
    const std::string beside = folder + "QvWizard";
    if (!folder.empty() && IsRegularFile(beside) && access(beside.c_str(), X_OK) == 0) return beside;
    return "QvWizard";
}

} // namespace qv
