#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "imaging/ximage.h"
#include "imaging/xstream.h"

// The door through which every program writes an image. Each call chooses the writer by the
// format number (image_format.h); on failure the reason is the image's error text.

// Writes a file; an existing file is replaced only by a complete new one.
bool SaveToFile(CxImage& image, const char* fileName, int format);
bool EncodeToStdioFile(CxImage& image, FILE* file, int format);
// `buffer` must be null on entry; on success it belongs to the caller, who releases it with free.
bool EncodeToMemory(CxImage& image, uint8_t*& buffer, int32_t& size, int format);
bool EncodeToStream(CxImage& image, CxStream& stream, int format);
// Such a buffer is read back with the kit's DecodeFromMemory (imaging/ximage.h).

namespace qv {

// False, with the reason in the image's error text, when the picture is larger than the format
// can hold (JPEG: 65,500 pixels a side; every other target holds the kit's 65,535). Every encoding
// checks it first; a caller that converts a picture for a target checks it before the conversion,
// which for a picture that large costs seconds and hundreds of megabytes to no end.
bool FitsTargetFormat(CxImage& image, int format);

// Writes bytes encoded before (EncodeToMemory) the way SaveToFile writes a file; on failure
// `reason` holds the system's text.
bool SaveBytesToFile(const uint8_t* bytes, size_t size, const char* fileName, std::string& reason);

} // namespace qv
