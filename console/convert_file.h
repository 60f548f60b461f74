#pragma once

#include <cstdio>
#include <string>

class CxImage;

namespace qv {

class RunInputs;

// The name ConvertFile writes to: for a format word, the input's folder and name with the
// format's extension (so the output lands next to the input); otherwise the output parameter.
std::string OutputNameFor(const char* input, const char* output, int format);

// Makes a loaded image ready for its target: palette (bits 8, quantized to 256 colours, with
// error diffusion unless dither is 0) or true colour (bits 24) for GIF and PNG; the quality byte
// (quality -1: unchanged) and true colour for JPEG and JPEG 2000. False when a conversion could
// not be made, which leaves the image as it was.
bool PrepareForFormat(CxImage& image, int format, int quality, int dither, int bits);

// Loads `input`, prepares it and writes it in `format`, printing one line for reading and one
// for writing, or an error report, onto `out`, and after an error report its reason (the system's
// or the library's text) onto `errors`. 1 when the file was written, else 0. The input file is
// never written to: an output that is the input itself is refused like a failed write.
int ConvertFile(const char* input, const char* output, int format, int quality, int dither, int bits,
                FILE* out = stdout, FILE* errors = stderr);
// The same for one file of a run over several inputs: nor is any other of `runInputs` written to,
// so no file of the run is replaced before or while it is read.
int ConvertFile(const char* input, const char* output, int format, int quality, int dither, int bits,
                const RunInputs& runInputs, FILE* out = stdout, FILE* errors = stderr);

} // namespace qv
