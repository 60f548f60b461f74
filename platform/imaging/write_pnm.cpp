#include "codecs.h"

// Writer not built yet.
bool WritePnm(CxImage& image, CxStream&) {
    image.SetLastError("PNM writer not available");
    return false;
}
