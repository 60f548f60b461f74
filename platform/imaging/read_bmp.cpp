#include "codecs.h"

// Reader not built yet.
bool ReadBmp(CxStream&, CxImage& image) {
    image.SetLastError("Bmp reader not available");
    return false;
}
