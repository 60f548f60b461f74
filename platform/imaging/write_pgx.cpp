#include "codecs.h"

// Writer not built yet.
bool WritePgx(CxImage& image, CxStream&) {
    image.SetLastError("PGX writer not available");
    return false;
}
