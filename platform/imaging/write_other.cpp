#include "codecs.h"

// Writers not built yet: each fails with a clear text.
bool WriteBmp(CxImage& image, CxStream&) { image.SetLastError("BMP writer not available"); return false; }
bool WriteTiff(CxImage& image, CxStream&) { image.SetLastError("TIFF writer not available"); return false; }
bool WriteTga(CxImage& image, CxStream&) { image.SetLastError("TGA writer not available"); return false; }
bool WritePcx(CxImage& image, CxStream&) { image.SetLastError("PCX writer not available"); return false; }
bool WriteOtherFormat(CxImage& image, CxStream&, int) { image.SetLastError("Writer not available"); return false; }
