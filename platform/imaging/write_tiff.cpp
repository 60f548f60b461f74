#include "codecs.h"

// Writer not built yet.
bool WriteTiff(CxImage& image, CxStream&) {
    image.SetLastError("TIFF writer not available");
    return false;
}
