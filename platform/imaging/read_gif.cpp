#include "codecs.h"

// Reader not built yet.
bool ReadGif(CxStream&, CxImage& image) {
    image.SetLastError("Gif reader not available");
    return false;
}
