#include "codecs.h"

// Reader not built yet.
bool ReadTga(CxStream&, CxImage& image) {
    image.SetLastError("Tga reader not available");
    return false;
}
