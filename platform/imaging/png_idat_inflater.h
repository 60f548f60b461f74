#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/xstream.h"

namespace qv {

// The image data of a PNG inflated from its IDAT chunks, as libpng checks them: every chunk's
// CRC, the zlib header, the window the header names and the Adler-32 at the end. The stream
// stands at the first chunk's data. Where the Intel storage library is built in, a stream with
// the full window is inflated by it, several times faster than by zlib, with the same checks.
class IdatInflater {
public:
    IdatInflater(CxStream& stream, uint32_t firstChunkLength);
    ~IdatInflater();
    IdatInflater(const IdatInflater&) = delete;
    IdatInflater& operator=(const IdatInflater&) = delete;

    // Exactly length bytes; false on any damage or when the stream ends early.
    bool Fill(uint8_t* out, size_t length);
    // After the last row: the stream must end, with nothing left over in it or in its chunk.
    bool Finish();

    class Engine;
    class Source;

private:
    std::unique_ptr<Source> m_source;
    std::unique_ptr<Engine> m_engine; // none when the first chunk could not be read
};

} // namespace qv
