#pragma once

#include <string>
#include <vector>

#include "wizard/target_options.h"

// What one encoding run of the wizard converts, and what became of each file. No windows: the
// pages fill a BatchJob on the window thread and the worker only reads it.
namespace qv {

struct BatchJob {
    std::vector<std::string> sources; // full paths, in the image list's order
    TargetJob target;
    bool useOutputFolder = false; // write into outputFolder, else beside each source
    std::string outputFolder;     // as chosen; a '/' is added when it ends without one
    bool overwrite = false;       // replace existing outputs without asking
};

enum EncodeStatus {
    ENCODE_DONE = 0,             // converted and saved
    ENCODE_SKIPPED_SAME = 1,     // the output would be the source itself
    ENCODE_FAILED = 2,           // loading or saving failed
    ENCODE_SKIPPED_DECLINED = 3, // the output existed and the user answered No
};

// One source file's outcome; the output path is built for skipped files too.
struct CEncodeResult {
    std::string m_sourcePath;
    std::string m_outputPath;
    int m_status = ENCODE_FAILED;
    bool operator==(const CEncodeResult& o) const {
        return m_sourcePath == o.m_sourcePath && m_outputPath == o.m_outputPath && m_status == o.m_status;
    }
};

// The file the run writes for `source`: its name with the target's extension, in the chosen
// folder or beside the source. Empty when the source path cannot be split (too long).
std::string OutputPathFor(const BatchJob& job, const std::string& source);

// Name and extension of a path: what the log and the results list call a file.
std::string FileNameOf(const std::string& path);

// The same file for the run's purposes: the same text without regard to letter case, or, when both
// exist, the same file on disk (through a link or another spelling of the folder).
bool IsSameNameOrFile(const std::string& source, const std::string& output);

} // namespace qv
