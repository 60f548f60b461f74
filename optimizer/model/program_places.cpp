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

std::string ProgramFolder() {
    char buffer[kModulePathBufferSize];
    if (GetModuleLongPath(buffer, sizeof buffer) == 0) return {};
    const CFilePath parts(buffer);
    return parts.GetDrive() + parts.GetDir();
}

std::string BatchWizardProgram(const std::string& folder) {
    const std::string beside = folder + "QvWizard";
    if (!folder.empty() && IsRegularFile(beside) && access(beside.c_str(), X_OK) == 0) return beside;
    return "QvWizard";
}

std::string HelpPagePath(const std::string& folder) {
    const std::string beside = folder + "Help/default.htm";
    if (IsRegularFile(beside)) return beside;
    return folder + "../share/quorvane/Help/default.htm";
}

bool StartProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return false;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // The child runs on its own; its end is collected so that no finished process lingers.
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace qv
