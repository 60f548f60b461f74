/*
 * Converts between the console's format words, file extensions and format numbers, all through the
 * target table's lookups by extension and by format.
 */
#include "format_helpers.h"

#include <cstring>

#include "core/targets.h"
#include "imaging/image_format.h"

namespace qv {

bool HasWildcards(const char* text) {
    return text && std::strpbrk(text, "*?") != nullptr;
}

// The console's words are the targets' extensions; "png" names the format both PNG targets write.
int FormatFromWord(const char* text) {
    const qv::TargetInfo* target = qv::FindTargetByExtension(text);
    return target ? target->format : FORMAT_UNKNOWN;
}

bool IsFormatWord(const char* text) {
    return FormatFromWord(text) != FORMAT_UNKNOWN;
}

int FormatFromExtension(const char* text) {
    if (!text) return FORMAT_UNKNOWN;
    const char* dot = std::strrchr(text, '.');
    // A dot in first place gives no format. Otherwise the text after the last dot is used, so
    // "a.b.jpg" gives the format of "jpg".
    if (!dot || dot == text) return FORMAT_UNKNOWN;
    return FormatFromWord(dot + 1);
}

std::string ExtensionForFormat(int format) {
    const qv::TargetInfo* target = qv::FindTargetByFormat(format);
    // No target for the format: empty extension.
    return target ? target->extension : std::string();
}

} // namespace qv
