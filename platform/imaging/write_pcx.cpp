#include "codecs.h"

// Writer not built yet.
bool WritePcx(CxImage& image, CxStream&) {
    image.SetLastError("PCX writer not available");
    return false;
}
