#pragma once

#include <string>

#include "imaging/ximage.h"

// How the kit's readers and writers give up: each sets the image's error text and returns false,
// so a failing step reads `return FailWith(image, "...")`. Where a library captured a message
// of its own, that one is the text, and the caller's stands in only when there is none.

// Only the error text; the image keeps whatever pixels it has.
inline bool FailWith(CxImage& image, const char* text) {
    image.SetLastError(text);
    return false;
}
inline bool FailWith(CxImage& image, const std::string& captured, const char* fallback) {
    return FailWith(image, captured.empty() ? fallback : captured.c_str());
}

// A reader that gives up on a half-made picture: the pixels go as well, then the error text.
inline bool FailAndFree(CxImage& image, const char* text) {
    image.FreeData();
    return FailWith(image, text);
}
inline bool FailAndFree(CxImage& image, const std::string& captured, const char* fallback) {
    return FailAndFree(image, captured.empty() ? fallback : captured.c_str());
}
