#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/xstream.h"

// What libtiff said about one handle. Only the first error is kept: later ones usually follow
// from it and say less.
struct TiffMessages {
    std::string error;
    // libtiff reads a directory whose tag data lies past the end of a cut file with warnings
    // ("IO error during reading of ...; tag ignored") and carries on without those tags, which
    // can even turn a palette image into a grey one. Such a file is reported as broken.
    std::string dataLost;
};

// Open options whose error and warning handlers write into `messages` instead of stderr.
// The caller frees them with TIFFOpenOptionsFree once the handle is open.
TIFFOpenOptions* MakeTiffOpenOptions(TiffMessages& messages);

// Reading side: a client over a CxStream, with offsets counted from the stream position at
// which the TIFF file begins.
struct TiffStreamSource {
    CxStream* stream;
    long start;
};
TIFF* OpenTiffForReading(TiffStreamSource& source, TiffMessages& messages);

// Writing side: libtiff seeks back to patch offsets and may read what it wrote, so it writes
// into a growable memory file that is copied to the target afterwards.
struct TiffMemoryFile {
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
};
TIFF* OpenTiffForWriting(TiffMemoryFile& file, TiffMessages& messages);
