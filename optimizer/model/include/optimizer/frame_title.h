#pragma once

#include <string>

// The main window's title: the product alone, the product with the open file's name, and the
// marker " *" of an optimized copy that is not saved.
namespace qv {

// "Velbrook Quorvane 2004" (UTF-8).
const std::string& ProductTitle();

// The title while `path` is open: "Velbrook Quorvane 2004 - [photo.jpg]" (name and extension,
// no folder).
std::string TitleForFile(const std::string& path);

// The title with the marker set or removed. Setting puts one " *" before the closing "]" of the
// file part ("... - [photo.jpg *]"), never a second; a title without that "]" gets it at its end.
// Removing takes out every " *".
std::string WithModifiedMarker(const std::string& title, bool modified);

} // namespace qv
