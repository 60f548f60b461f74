#pragma once

#include <string>

#include "imaging/ximage.h"

// Loading an image file with format detection, and telling the user why it failed.
namespace qv {

enum class LoadFailure {
    None,
    Unreadable,  // the file cannot be opened or is no regular file
    NotAnImage,  // its first bytes match no format we read
    TooLarge,    // its header claims a size beyond the readers' limits
    Undecodable, // a known format that does not decode
    OutOfMemory, // read, but the pane's copies cannot be had
};

struct LoadOutcome {
    LoadFailure failure = LoadFailure::None;
    std::string message; // German, for the user; empty on success
    bool ok() const { return failure == LoadFailure::None; }
};

// Loads `path` into `image` (detected by content). On failure the image keeps what it held.
LoadOutcome LoadImageFile(CxImage& image, const std::string& path);

} // namespace qv
