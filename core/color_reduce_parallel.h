#pragma once

#include <cstdint>

#include "imaging/ximage.h"

// The reduction of a 24-bit source onto the target's palette on several threads, giving the
// pixels and the one-entry cache the serial pass gives. With diffusion the rows run as a
// wavefront: a row takes its next pixel only once every push from the row below it in memory
// has landed. False (nothing touched) when the search tables cannot be allocated.
bool ReduceTrueColourInParallel(CxImage& source, CxImage& target, bool diffusion, uint32_t searchCount,
                                unsigned threads);
