#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// The files one run takes as input, known by device and inode, so that a write onto any of them
// is caught however its path is spelt (another name, a hard or a symbolic link).
class RunInputs {
public:
    RunInputs() = default;
    // Takes the files as they are now, before the run writes anything; paths that cannot be
    // looked up are left out.
    explicit RunInputs(const std::vector<std::string>& paths);

    // True when `path` names an existing file that is one of the run's inputs.
    bool Holds(const char* path) const;

private:
    std::set<std::pair<dev_t, ino_t>> m_files;
};

} // namespace qv
