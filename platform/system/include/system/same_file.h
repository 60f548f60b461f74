#pragma once

namespace qv {

// True when both paths name one existing file on disk: the same device and inode, through any
// link or spelling of the path. False when either cannot be looked up (a file not yet written).
bool IsSameFileOnDisk(const char* first, const char* second);

} // namespace qv
