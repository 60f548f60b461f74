#include "core/group_digits.h"

#include <cstring>

const char* GroupDigits(const char* text) {
    static char result[300];
    std::memset(result, 0, sizeof(result));
    if (!text) return result;
    const size_t length = std::strlen(text);
    if (length > size_t(kGroupDigitsMaxInput)) return result;
    // Walk from the right: a comma goes in front of every character whose distance from the
    // end is a positive multiple of three.
    size_t out = length + (length ? (length - 1) / 3 : 0);
    result[out] = '\0';
    for (size_t fromRight = 0; fromRight < length; ++fromRight) {
        if (fromRight > 0 && fromRight % 3 == 0) result[--out] = ',';
        result[--out] = text[length - 1 - fromRight];
    }
    return result;
}
