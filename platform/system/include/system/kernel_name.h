#pragma once

#include <string>

namespace qv {

// The running kernel's name and release, as "Linux 6.1.0-18-amd64"; empty when the system does not
// say.
std::string KernelNameAndRelease();

} // namespace qv
