#include "codecs.h"

// Writer not built yet.
bool WriteRas(CxImage& image, CxStream&) {
    image.SetLastError("RAS writer not available");
    return false;
}
