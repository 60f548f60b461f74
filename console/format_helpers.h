#pragma once

#include <string>

namespace qv {

// The console's output formats: the words "jpg", "j2k", "png" and "gif" (any case) name the
// formats 3, 8, 4 and 2; 0 stands for no format.
bool HasWildcards(const char* text);        // holds '*' or '?'
bool IsFormatWord(const char* text);        // the whole text is one of the four words
int FormatFromWord(const char* text);       // the format of such a word, else 0
int FormatFromExtension(const char* text);  // from the text after the last '.', else 0
std::string ExtensionForFormat(int format); // lower-case extension, empty for other formats

} // namespace qv
