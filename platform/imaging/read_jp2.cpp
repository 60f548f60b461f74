#include "imaging/codecs.h"
#include "opj_io.h"

// A JP2 file: the code stream inside its boxes.
bool ReadJp2(CxStream& stream, CxImage& image) {
    return DecodeOpenJpeg(stream, image, OPJ_CODEC_JP2);
}
