#pragma once

#include <string>
#include <vector>

// File dialog filters as the programs give them ("text|patterns|text|patterns||", patterns split by
// ';') and what GTK's file chooser needs instead. Free of wx, so that the rules are tested without a
// display.
namespace qv {

// The titles of the file dialogs for which the programs name none: the words the German system
// gives its own dialogs for opening a file and for saving under a name.
constexpr const char* kOpenDialogTitle = "Öffnen";
constexpr const char* kSaveDialogTitle = "Speichern unter";

// The filter in the form wx's GTK file dialog takes: the closing "||" dropped, and "*.*" (which on
// Linux misses names without a dot) given as "*". The visible texts stay as they are.
std::string ToGtkWildcard(const std::string& filter);

// The pattern lists of a filter, one per entry in order ("*.jpg;*.jpeg" as {"*.jpg", "*.jpeg"}).
std::vector<std::vector<std::string>> FilterPatterns(const std::string& filter);

// Whether the file name (no folder) matches one of the patterns, without regard to case: a file
// named "PHOTO.JPG" is a JPEG picture like "photo.jpg".
bool MatchesAnyPattern(const std::string& fileName, const std::vector<std::string>& patterns);

// The chosen path with ".<extension>" appended when its last name carries no extension of its own;
// `extension` without the dot, empty for none. A name ending in a dot keeps it and gets no second.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

} // namespace qv
