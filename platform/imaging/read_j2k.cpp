#include "imaging/codecs.h"
#include "opj_io.h"

// A bare JPEG 2000 code stream (J2K or JPC files).
bool ReadJ2k(CxStream& stream, CxImage& image) {
    return DecodeOpenJpeg(stream, image, OPJ_CODEC_J2K);
}
