#include "codecs.h"

// Writer not built yet.
bool WriteTga(CxImage& image, CxStream&) {
    image.SetLastError("TGA writer not available");
    return false;
}
