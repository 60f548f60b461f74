#include "codecs.h"

// Reader not built yet.
bool ReadJp2(CxStream&, CxImage& image) {
    image.SetLastError("Jp2 reader not available");
    return false;
}
