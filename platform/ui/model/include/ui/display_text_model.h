#pragma once

#include <string>

// Texts that carry names of files, which on this system are bytes in no promised encoding. Free of
// wx, so that the rule is tested without a display.
namespace qv {

// The text as valid UTF-8: every byte that starts no well-formed sequence (a stray continuation
// byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF) becomes U+FFFD, the replacement
// character; valid text comes back unchanged.
std::string ValidUtf8(const std::string& bytes);

} // namespace qv
