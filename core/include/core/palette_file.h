#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"

// Colour tables in palette files: RIFF palettes ("RIFF", form "PAL ", chunk "data") are written
// and read, JASC text palettes ("JASC-PAL", version, count, one "red green blue" line a colour)
// are read. Tables are kept as the kit keeps palettes: blue, green, red, fourth byte.
namespace qv {

constexpr int kPaletteFileMaxColors = 256;
// Palette files are small (a full JASC table is under 4 KiB); a reader looks at no more than this.
constexpr size_t kPaletteFileMaxBytes = size_t(1) << 20;

enum class PaletteReadStatus {
    Ok,
    CannotOpen,    // the file could not be opened or read, or is no regular file: nothing to say to the user
    TooManyColors, // the declared count is above 256
    UnknownContents, // neither format, or a file that does not hold what it declares
};

struct PaletteReadResult {
    PaletteReadStatus status = PaletteReadStatus::UnknownContents;
    int count = 0;                                       // 0 to 256 when Ok
    std::array<RGBQUAD, kPaletteFileMaxColors> colors{}; // entries from `count` on are zero
    bool ok() const { return status == PaletteReadStatus::Ok; }
};

// Reads a palette from the bytes of a file. RIFF: the count at offset 22 and the entries from
// offset 24 (red, green, blue, flags); a file shorter than 24 bytes or shorter than its entries is
// unknown contents. JASC: the first line (after "JASC"), the version line, the count line, then
// red, green and blue as decimal numbers separated by blanks, tabs, carriage returns or line feeds
// (the low eight bits of each are kept); a missing count or fewer numbers than the count asks for
// is unknown contents.
PaletteReadResult ParsePaletteFile(const uint8_t* data, size_t size);
// The same for a file, of which at most kPaletteFileMaxBytes are read. A pipe, a device or a folder
// is refused at once, without waiting for a writer.
PaletteReadResult ReadPaletteFile(const std::string& path);

// The user's message for a failed read; empty for Ok and CannotOpen.
const char* PaletteReadMessage(PaletteReadStatus status);

// The RIFF palette of the first `count` entries (clamped to 0..256): 28 + 4 x count bytes.
std::vector<uint8_t> RiffPaletteBytes(const RGBQUAD* colors, int count);
// Writes it to `path`, replacing the file only once the new one is complete; false when it could
// not be written (an existing file then stays as it was).
bool WritePaletteFile(const std::string& path, const RGBQUAD* colors, int count);

} // namespace qv
