#include "format_writers.h"

bool CxGifWriter::WriteGif(CxStream& stream) {
    if (CheckEncodable(&stream)) return false;
    SetLastError("GIF writer not available");
    return false;
}
