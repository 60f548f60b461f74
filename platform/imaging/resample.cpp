#include "ximage.h"

// Resampling not built yet.
bool CxImage::ResampleTo(int32_t, int32_t, int) {
    SetLastError("Resampling not available");
    return false;
}
