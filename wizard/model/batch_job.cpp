#include "wizard/batch_job.h"

#include <strings.h>
#include <sys/stat.h>

#include "core/file_path.h"

namespace qv {

std::string OutputPathFor(const BatchJob& job, const std::string& source) {
    CFilePath path;
    if (!path.Split(source.c_str())) return {};
    const std::string name = path.GetName() + "." + Target(job.target.target).extension;
    if (!job.useOutputFolder) return path.GetDrive() + path.GetDir() + name;
    std::string folder = job.outputFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + name;
}

std::string FileNameOf(const std::string& path) {
    CFilePath split;
    if (!split.Split(path.c_str())) return path;
    return split.GetName() + split.GetExt();
}

bool IsSameFile(const std::string& source, const std::string& output) {
    if (strcasecmp(source.c_str(), output.c_str()) == 0) return true;
    struct stat in, out;
    if (stat(source.c_str(), &in) != 0 || stat(output.c_str(), &out) != 0) return false;
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

} // namespace qv
