#include "codecs.h"

// Reader not built yet.
bool ReadRas(CxStream&, CxImage& image) {
    image.SetLastError("Ras reader not available");
    return false;
}
