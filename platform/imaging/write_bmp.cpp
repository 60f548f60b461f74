#include "imaging/codecs.h"
#include "stream_bytes.h"

// A Windows bitmap file is the 14-byte file header followed by the packed bitmap exactly as the
// image holds it (header, palette, bottom-up rows).
bool WriteBmp(CxImage& image, CxStream& stream) {
    if (image.CheckEncodable(&stream)) return false;
    const size_t dibSize = image.GetDibSize();
    uint8_t header[14] = {'B', 'M'};
    StoreU32(header + 2, uint32_t(14 + dibSize));
    StoreU32(header + 10, uint32_t(14 + 40 + 4 * image.ColorsUsed()));
    if (!WriteAll(stream, header, sizeof(header)) || !WriteAll(stream, image.GetDib(), dibSize)) {
        image.SetLastError("BMP: cannot write the file");
        return false;
    }
    return true;
}
