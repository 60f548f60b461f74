#pragma once

#include <cstddef>
#include <string>

namespace qv {

// The most of a profile file that is read: far more than the program ever writes, little enough
// that a file grown by accident or replaced by junk cannot hold up the start.
constexpr size_t kProfileReadLimit = 1u << 20;
// The most values kept from it, for the same reason.
constexpr size_t kProfileValueLimit = 4096;

// The lines of a profile's text that wxFileConfig reads as they were meant, in their order:
// "[group]" headers and "name=value" lines with a name of printable ASCII, values in UTF-8. Every
// other line (comments, junk, binary bytes, a line without a name or '='), and each value that a
// later line of the same name in the same group replaces, is left out; so is the last line when
// `cut` says the text was cut off there. Names are compared as wx compares them, without case.
std::string CleanProfileText(const std::string& text, bool cut = false);

// The clean text of the profile file at `path`, from at most kProfileReadLimit bytes of it; empty
// when the file is missing or cannot be read.
std::string ReadCleanProfile(const std::string& path);

} // namespace qv
