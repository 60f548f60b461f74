#include "codecs.h"

// Writer not built yet.
bool WriteBmp(CxImage& image, CxStream&) {
    image.SetLastError("BMP writer not available");
    return false;
}
