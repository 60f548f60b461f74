#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <vector>

#include "imaging/xstream.h"

// What the components of a decoded JPEG 2000 picture mean: the colour space a JP2 file names,
// or for a bare code stream the one its components give away.

enum class OpjColourModel { Grey, Rgb, Ycc, Lab, Cmyk };

struct OpjColours {
    OpjColourModel model = OpjColourModel::Grey;
    // Lab: per component, the range of L*, a* or b* over the samples and the sample of zero.
    double labRange[3] = {}, labOffset[3] = {};
    // CMYK: the file's ICC profile, empty for the plain conversion.
    std::vector<uint8_t> cmykProfile;

    // Components that make up the colour (the next one may be opacity).
    uint32_t Components() const {
        return model == OpjColourModel::Grey ? 1 : model == OpjColourModel::Cmyk ? 4 : 3;
    }
};

// `jp2` is the stream of a JP2 file (with the file's start), for the ICC profiles OpenJPEG does
// not hand over; null for a bare code stream.
OpjColours ColoursOf(const opj_image_t& img, CxStream* jp2, long jp2Start);
