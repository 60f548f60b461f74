// Feeds arbitrary bytes to the decoders, first with detection by content, then through each
// reader by its format number, so that a reader is reached even when detection would not pick it.
#include <cstddef>
#include <cstdint>

#include "imaging/ximage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 22)) return 0;
    CxImage detected;
    DecodeFromMemory(detected, data, int32_t(size), FORMAT_UNKNOWN);
    // The first byte picks one explicit reader for the rest of the input.
    const int format = 1 + data[0] % 13;
    if (size > 1) {
        CxImage explicitFormat;
        DecodeFromMemory(explicitFormat, data + 1, int32_t(size - 1), format);
    }
    return 0;
}
