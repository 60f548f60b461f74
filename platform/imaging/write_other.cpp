/*
 * Sends the formats without their own entry to their writers by format code; an unknown code fails
 * with a message on the image.
 */
#include "imaging/codecs.h"

bool WriteOtherFormat(CxImage& image, CxStream& stream, int format) {
    switch (format) {
    case FORMAT_JP2: return WriteJp2(image, stream);
    case FORMAT_JPC: return WriteJpc(image, stream);
    case FORMAT_PGX: return WritePgx(image, stream);
    case FORMAT_PNM: return WritePnm(image, stream);
    case FORMAT_RAS: return WriteRas(image, stream);
    default:
        image.SetLastError("Encode: Unknown format");
        return false;
    }
}
