#include "format_writers.h"

bool CxPngWriter::WritePng(CxStream& stream) {
    if (CheckEncodable(&stream)) return false;
    SetLastError("PNG writer not available");
    return false;
}
