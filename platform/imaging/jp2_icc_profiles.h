#pragma once

#include <cstdint>
#include <vector>

#include "imaging/xstream.h"

// The ICC profile of a CMYK press in a JP2 file's header, looked up by the kit itself: OpenJPEG
// keeps only the first colour specification box and drops those of method 3 (JPX's "any ICC"),
// yet writers put the press's profile there with an enumerated CMYK box behind it. The boxes
// are read from `start`, where the file begins; the stream's position is left anywhere. Empty
// when there is none.
std::vector<uint8_t> Jp2CmykProfile(CxStream& stream, long start);
