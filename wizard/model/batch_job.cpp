/*
 * Derives a batch file's output path and display name, and tells when a source and its output are
 * one file.
 */
#include "wizard/batch_job.h"

#include <strings.h>

#include "core/file_path.h"
#include "system/same_file.h"

namespace qv {

// An unsplittable source gives an empty path; otherwise the new name goes beside the source or
// into the output folder, given a trailing slash.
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

bool IsSameNameOrFile(const std::string& source, const std::string& output) {
    return strcasecmp(source.c_str(), output.c_str()) == 0 ||
           IsSameFileOnDisk(source.c_str(), output.c_str());
}

} // namespace qv
