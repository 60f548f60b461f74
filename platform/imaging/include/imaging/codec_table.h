#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/ximage.h"
#include "imaging/xstream.h"

// The format of a file from its first bytes; FORMAT_UNKNOWN when nothing matches.
int DetectFormat(const uint8_t* head, size_t length);
// How many leading bytes DetectFormat looks at.
constexpr size_t kDetectHeadLength = 32;

namespace qv {

// One format as the kit knows it: its number, how its first bytes look, its reader and the kit's
// own writer. Detection, loading and the encoder's dispatch all look formats up here, so a format
// is added or changed in one entry.
struct KitCodec {
    int format;
    // Null for a format that is never chosen by content (JPC files detect as J2K).
    bool (*detect)(const uint8_t* head, size_t length);
    bool (*read)(CxStream& stream, CxImage& image);
    // Null for the target formats (GIF, JPEG, PNG, J2K): their writers live above the kit.
    bool (*write)(CxImage& image, CxStream& stream);
};

// The entry of a format number; null for a number the kit does not know.
const KitCodec* FindKitCodec(int format);

// Writes one of the kit's own formats: the writer works on a shared view of `image`, so its
// pixels are not copied; a failure's text is copied back into `image`. False with
// "Encode: Unknown format" for a format the kit does not write.
bool WriteKitFormat(CxImage& image, CxStream& stream, int format);

} // namespace qv
