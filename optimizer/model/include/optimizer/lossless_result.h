#pragma once

#include "imaging/ximage.h"

// For a lossless target the decoded result is the bitmap that was encoded, so that bitmap can be
// shown instead of a decode: with the header, palette and information block a decode of the
// bytes gives (the reader's format, its resolution read back from the file, a palette without
// opacities). Only where every byte of that is certain; otherwise the caller decodes.
namespace qv {

// Makes `shown` what DecodeFromMemory of `encoded`'s PNG bytes gives. `encoded` is the image
// given to the writer (left empty when its pixels are taken); `loaded` is the image that a view
// of `encoded` may borrow from, which `shown` may view instead of copying. False (nothing
// changed) when the result cannot be told without decoding: another format, an alpha plane, a
// transparent colour, opacities in the palette, a small picture (whose palette the writer
// shortens) or a depth other than 8 and 24 bits.
bool TakeLosslessResult(CxImage& encoded, int format, CxImage* loaded, CxImage& shown);

} // namespace qv
