#include "codecs.h"

// Reader not built yet.
bool ReadPng(CxStream&, CxImage& image) {
    image.SetLastError("Png reader not available");
    return false;
}
