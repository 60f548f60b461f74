#include "codecs.h"

// Reader not built yet.
bool ReadJpeg(CxStream&, CxImage& image) {
    image.SetLastError("Jpeg reader not available");
    return false;
}
