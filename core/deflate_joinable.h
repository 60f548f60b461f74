#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace qv {

// Raw deflate data of one piece of a stream that several threads compress at once, each piece on
// its own (libdeflate compresses a whole buffer at once, several times faster than zlib at the
// same ratio). A piece that is not the stream's last loses its final-block mark and ends with an
// empty stored block, as zlib's sync flush ends one, so the pieces join byte by byte into one
// stream. Appends to `out`; false when memory runs out or the compressed data cannot be read back.
bool CompressJoinable(libdeflate_compressor* compressor, const uint8_t* data, size_t size, bool last,
                      std::vector<uint8_t>& out);

} // namespace qv
