#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "imaging/ximage.h"

// The pieces the readers' tests share for files made by hand: the checks of a decoded fixture
// and the table of hostile files each reader must refuse.
namespace qvtest {

// What a reader must make of a fixture another writer wrote: its format, the depth it keeps (its
// full palette for 8 bits or fewer, no opacity in it) and an alpha plane exactly when the
// picture has one.
void ExpectKitPicture(const CxImage& image, int format, uint32_t bpp, bool alpha);

// A hostile file by name, made when its case runs.
using HostileFile = std::pair<const char*, std::vector<uint8_t> (*)()>;
// The reader of `format` refuses the bytes: no pixels, and an error text.
void ExpectFailsCleanly(const std::vector<uint8_t>& bytes, int format);

// The first `n` bytes of a file.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n);
// The file with `patch` written over it from `at` on.
std::vector<uint8_t> Patch(std::vector<uint8_t> bytes, size_t at, const std::vector<uint8_t>& patch);

} // namespace qvtest
