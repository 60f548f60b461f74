/*
 * Turns arbitrary bytes into valid UTF-8. ValidUtf8 walks the input and asks SequenceLength how
 * long the well-formed sequence at each position is. A sequence of that length is copied whole;
 * when the length is 0, U+FFFD is written and the walk goes on at the very next byte, so one bad
 * byte never swallows the valid text after it.
 */
#include "ui/display_text_model.h"

namespace qv {

namespace {

// The length of the well-formed sequence at `at`, or 0.
size_t SequenceLength(const std::string& s, size_t at) {
    const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    // 0xC0 and 0xC1 fall to the final else, since they could only start overlong two-byte forms;
    // 0xF5 and above fall there too.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before any of its later bytes is read,
    // so byte() never indexes past the end.
    if (at + length > s.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

} // namespace

std::string ValidUtf8(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = SequenceLength(bytes, at);
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            // Only one byte is dropped: a three-byte lead followed by "A" gives U+FFFD then "A".
            ++at;
        } else {
            text.append(bytes, at, length);
            at += length;
        }
    }
    return text;
}

} // namespace qv
