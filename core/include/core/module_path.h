#pragma once

#include <cstddef>

// The full path of the running program (the target of /proc/self/exe) in `buffer`. Returns the
// length the system reported for the name, 0 on failure; when the name cannot be expanded, the
// name as reported is copied when it fits. Pass a buffer of at least kModulePathBufferSize.
constexpr size_t kModulePathBufferSize = 4096;
size_t GetModuleLongPath(char* buffer, size_t size);

// The absolute form of an existing path in `buffer` (terminating zero included, at most `size`
// bytes): made absolute against the working folder with "." and ".." folded, symbolic links left
// as they are. False when the file does not exist or the result does not fit.
bool ExpandLongFileName(const char* path, char* buffer, size_t size);
