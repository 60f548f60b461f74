#include "deflate_joinable.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>

namespace qv {

namespace {

// The bit where the final block's header starts and the bit just after its end-of-block code,
// found by inflating the data block by block (bits count from each byte's lowest). Stopping at
// each block's end, inflate says where it stands and, after the final block, that it was final.
bool FinalBlockBits(const uint8_t* data, size_t size, uint64_t& finalHeader, uint64_t& end) {
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    uint8_t scratch[32768];
    finalHeader = 0;
    bool ended = false, ok = true;
    while (ok && !ended) {
        z.next_out = scratch;
        z.avail_out = sizeof(scratch);
        const int status = inflate(&z, Z_BLOCK);
        // Bits held but not used: the low six bits of data_type.
        const uint64_t position = uint64_t(z.total_in) * 8 - uint64_t(z.data_type & 63);
        if (status != Z_OK) {
            ok = false;
        } else if ((z.data_type & 128) && (z.data_type & 64)) {
            end = position; // the final block's end, before the bits that fill its byte
            ended = true;
        } else if (z.data_type & 128) {
            finalHeader = position; // the next block starts here; the last such one is final
        }
    }
    ok = ok && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

} // namespace

bool CompressJoinable(libdeflate_compressor* compressor, const uint8_t* data, size_t size, bool last,
                      std::vector<uint8_t>& out) {
    const size_t start = out.size();
    // Five bytes over the bound: room for the stored block, so that nothing after this allocates.
    try {
        out.resize(start + libdeflate_deflate_compress_bound(compressor, size) + 5);
    } catch (...) {
        return false;
    }
    const size_t packed =
        libdeflate_deflate_compress(compressor, data, size, out.data() + start, out.size() - start);
    if (packed == 0) return false;
    out.resize(start + packed);
    if (last) return true;

    uint64_t finalHeader = 0, end = 0;
    if (!FinalBlockBits(out.data() + start, packed, finalHeader, end) || (end + 7) / 8 != packed)
        return false;
    uint8_t* bytes = out.data() + start;
    bytes[finalHeader / 8] = uint8_t(bytes[finalHeader / 8] & ~(1u << (finalHeader % 8)));
    // An empty stored block: three header bits of zero from `end`, zeros to the byte's end, then
    // its length 0 and the length's complement.
    const unsigned used = unsigned(end % 8);
    if (used != 0) bytes[packed - 1] = uint8_t(bytes[packed - 1] & ((1u << used) - 1));
    if (used == 0 || used > 5) out.push_back(0);
    out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
}

} // namespace qv
