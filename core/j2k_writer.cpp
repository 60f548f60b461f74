#include "format_writers.h"

bool CxJ2kWriter::WriteJ2k(CxStream& stream) {
    if (CheckEncodable(&stream)) return false;
    SetLastError("J2K writer not available");
    return false;
}
