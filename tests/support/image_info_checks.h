#pragma once

#include "imaging/ximage.h"

namespace qvtest {

// Every field of two information blocks, the nearest-colour cache included, as GoogleTest
// expectations that name the field that differs.
void ExpectSameInfo(const CxImageInfo& expected, const CxImageInfo& actual);

} // namespace qvtest
