#include "format_helpers.h"

#include <cctype>
#include <cstring>

#include "imaging/image_format.h"

namespace {

struct FormatWord {
    const char* word;
    int format;
};

constexpr FormatWord kFormatWords[] = {
    {"jpg", FORMAT_JPEG},
    {"j2k", FORMAT_J2K},
    {"png", FORMAT_PNG},
    {"gif", FORMAT_GIF},
};

std::string Lower(const char* text) {
    std::string lower(text);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

bool HasWildcards(const char* text) {
    return text && std::strpbrk(text, "*?") != nullptr;
}

int FormatFromWord(const char* text) {
    if (!text) return FORMAT_UNKNOWN;
    const std::string lower = Lower(text);
    for (const FormatWord& entry : kFormatWords)
        if (lower == entry.word) return entry.format;
    return FORMAT_UNKNOWN;
}

bool IsFormatWord(const char* text) {
    return FormatFromWord(text) != FORMAT_UNKNOWN;
}

int FormatFromExtension(const char* text) {
    if (!text) return FORMAT_UNKNOWN;
    const char* dot = std::strrchr(text, '.');
    if (!dot || dot == text) return FORMAT_UNKNOWN;
    return FormatFromWord(dot + 1);
}

std::string ExtensionForFormat(int format) {
    for (const FormatWord& entry : kFormatWords)
        if (entry.format == format) return entry.word;
    return {};
}
