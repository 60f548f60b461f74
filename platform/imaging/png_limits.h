#pragma once

#include <png.h>

// Sets up a libpng read struct so that its work stays in proportion to the file: ancillary
// chunks the kit does not use (text, profiles, histograms, ...) are skipped without being
// inflated or stored, and so are unknown chunks. PLTE, tRNS and pHYs are still read.
void LimitPngChunkWork(png_structp png);
