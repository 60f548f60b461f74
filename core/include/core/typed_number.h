#pragma once

#include <cstdint>
#include <string>

namespace qv {

// A number as the window programs read a typed field: leading blanks, an optional sign and the
// leading digits count; no digits reads as 0; a value beyond 32 bits saturates.
int32_t ReadTypedNumber(const std::string& text);

} // namespace qv
