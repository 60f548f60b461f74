#include "codecs.h"

// Writers not built yet.
bool WriteJp2(CxImage& image, CxStream&) {
    image.SetLastError("JP2 writer not available");
    return false;
}

bool WriteJpc(CxImage& image, CxStream&) {
    image.SetLastError("JPC writer not available");
    return false;
}
