#include <cstdio>
#include <cstring>

#include "imaging/codecs.h"

// PGX holds one grey component, so only 8-bit images with the identity grey palette can be
// written; they go out as unsigned 8-bit samples, top row first.
bool WritePgx(CxImage& image, CxStream& stream) {
    if (image.CheckEncodable(&stream)) return false;
    if (image.Bpp() != 8 || !image.HasGreyPalette()) {
        image.SetLastError("PGX: only 8-bit grey images can be written");
        return false;
    }
    char header[64];
    const int n = std::snprintf(header, sizeof header, "PG ML + 8 %d %d\n", image.Width(), image.Height());
    bool ok = stream.Write(header, 1, size_t(n)) == size_t(n);
    const size_t width = size_t(image.Width());
    for (int32_t y = image.Height() - 1; ok && y >= 0; --y)
        ok = stream.Write(image.PixelRowAt(y), 1, width) == width;
    if (!ok) image.SetLastError("PGX: cannot write the file");
    return ok;
}
