#include "codecs.h"

// Reader not built yet.
bool ReadPcx(CxStream&, CxImage& image) {
    image.SetLastError("Pcx reader not available");
    return false;
}
