#include "codecs.h"

// Reader not built yet.
bool ReadTiff(CxStream&, CxImage& image) {
    image.SetLastError("Tiff reader not available");
    return false;
}
