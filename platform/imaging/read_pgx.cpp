#include "codecs.h"

// Reader not built yet.
bool ReadPgx(CxStream&, CxImage& image) {
    image.SetLastError("Pgx reader not available");
    return false;
}
