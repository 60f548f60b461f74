// Feeds arbitrary bytes to the palette file reader. Whatever it reads must be a table of 0 to 256
// colours with zeros past the count, and what it reads must come back unchanged through the RIFF
// palette we write.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qv::PaletteReadResult read = qv::ParsePaletteFile(data, size);
    if (!read.ok()) {
        if (read.count != 0) __builtin_trap();
        return 0;
    }
    if (read.count < 0 || read.count > qv::kPaletteFileMaxColors) __builtin_trap();
    for (size_t i = size_t(read.count); i < read.colors.size(); ++i) {
        const RGBQUAD& c = read.colors[i];
        if (c.rgbRed || c.rgbGreen || c.rgbBlue || c.rgbReserved) __builtin_trap();
    }
    const std::vector<uint8_t> written = qv::RiffPaletteBytes(read.colors.data(), read.count);
    const qv::PaletteReadResult again = qv::ParsePaletteFile(written.data(), written.size());
    if (!again.ok() || again.count != read.count ||
        std::memcmp(again.colors.data(), read.colors.data(), sizeof(RGBQUAD) * read.colors.size()) != 0)
        __builtin_trap();
    return 0;
}
