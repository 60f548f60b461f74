#include "codecs.h"

// Reader not built yet.
bool ReadJ2k(CxStream&, CxImage& image) {
    image.SetLastError("J2k reader not available");
    return false;
}
