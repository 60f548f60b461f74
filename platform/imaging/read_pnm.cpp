#include "codecs.h"

// Reader not built yet.
bool ReadPnm(CxStream&, CxImage& image) {
    image.SetLastError("Pnm reader not available");
    return false;
}
