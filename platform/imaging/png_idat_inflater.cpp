#include "png_idat_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef QV_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_CLEAR_UPPER_VECTORS 1
#endif
#endif

namespace qv {

namespace {

constexpr size_t kInputBytes = size_t(64) << 10; // read from the stream at a time

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace

// The data of consecutive IDAT chunks, each checked against its CRC once it has been read.
class IdatInflater::Source {
public:
    Source(CxStream& stream, uint32_t firstLength)
        : m_stream(stream), m_left(firstLength),
          m_crc(uint32_t(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4))), m_buffer(kInputBytes) {}

    // The next piece of data; false on a bad CRC, a short read or a chunk other than IDAT.
    bool Next(const uint8_t*& data, size_t& length) {
        while (m_left == 0)
            if (!EndChunk() || !StartChunk()) return false;
        const size_t n = std::min<size_t>(m_left, m_buffer.size());
        if (m_stream.Read(m_buffer.data(), 1, n) != n) return false;
        m_crc = uint32_t(crc32(m_crc, m_buffer.data(), uInt(n)));
        m_left -= uint32_t(n);
        data = m_buffer.data();
        length = n;
        return true;
    }

    // After the end of the zlib stream: the chunk it ended in must hold nothing more.
    bool Finish() { return m_left == 0 && EndChunk(); }

private:
    bool EndChunk() {
        uint8_t crc[4];
        return m_stream.Read(crc, 1, 4) == 4 && BigEndian32(crc) == m_crc;
    }

    bool StartChunk() {
        uint8_t header[8];
        if (m_stream.Read(header, 1, 8) != 8 || std::memcmp(header + 4, "IDAT", 4) != 0) return false;
        m_left = BigEndian32(header);
        if (m_left > 0x7FFFFFFFu) return false;
        m_crc = uint32_t(crc32(0, header + 4, 4));
        return true;
    }

    CxStream& m_stream;
    uint32_t m_left;
    uint32_t m_crc;
    std::vector<uint8_t> m_buffer;
};

class IdatInflater::Engine {
public:
    explicit Engine(Source& source) : m_source(source) {}
    virtual ~Engine() = default;
    virtual bool Fill(uint8_t* out, size_t length) = 0;
    virtual bool Finish() = 0;

protected:
    Source& m_source;
};

namespace {

// zlib configured as libpng configures it (the window the stream's header names; the Adler-32
// checked).
class ZlibEngine : public IdatInflater::Engine {
public:
    ZlibEngine(IdatInflater::Source& source, const uint8_t* data, size_t length) : Engine(source) {
        m_ready = inflateInit2(&m_z, 0) == Z_OK;
        m_z.next_in = const_cast<Bytef*>(data);
        m_z.avail_in = uInt(length);
    }
    ~ZlibEngine() override {
        if (m_ready) inflateEnd(&m_z);
    }

    bool Fill(uint8_t* out, size_t length) override {
        if (!m_ready || m_ended) return false;
        m_z.next_out = out;
        m_z.avail_out = uInt(length);
        while (m_z.avail_out > 0) {
            if (m_z.avail_in == 0 && !Feed()) return false;
            const int ret = inflate(&m_z, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                m_ended = true;
                return m_z.avail_out == 0;
            }
            if (ret != Z_OK) return false;
        }
        return true;
    }

    bool Finish() override {
        if (!m_ready) return false;
        while (!m_ended) {
            uint8_t spare;
            m_z.next_out = &spare;
            m_z.avail_out = 1;
            if (m_z.avail_in == 0 && !Feed()) return false;
            const int ret = inflate(&m_z, Z_NO_FLUSH);
            if (m_z.avail_out == 0) return false; // more image data than rows
            if (ret == Z_STREAM_END)
                m_ended = true;
            else if (ret != Z_OK)
                return false;
        }
        return m_z.avail_in == 0 && m_source.Finish();
    }

private:
    bool Feed() {
        const uint8_t* data = nullptr;
        size_t length = 0;
        if (!m_source.Next(data, length)) return false;
        m_z.next_in = const_cast<Bytef*>(data);
        m_z.avail_in = uInt(length);
        return true;
    }

    z_stream m_z{};
    bool m_ready = false;
    bool m_ended = false;
};

#ifdef QV_HAVE_ISAL
#ifdef QV_CLEAR_UPPER_VECTORS
__attribute__((target("avx"))) void ZeroUpperVectors() {
    _mm256_zeroupper();
}

// The library's wide-vector code returns with the upper halves of the vector registers in use.
// Every SSE instruction of the thread then waits to merge them, which made the row filters that
// follow 1.7 times slower.
void ClearUpperVectors() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) ZeroUpperVectors();
}
#else
void ClearUpperVectors() {}
#endif

// The storage library's inflater, parsing the zlib header and checking the Adler-32 itself. It
// is given only streams whose header names the full 32 KiB window, the only one it knows, so
// that it takes exactly the streams zlib takes.
class IsalEngine : public IdatInflater::Engine {
public:
    IsalEngine(IdatInflater::Source& source, const uint8_t* data, size_t length) : Engine(source) {
        isal_inflate_init(&m_state);
        m_state.crc_flag = ISAL_ZLIB;
        m_state.next_in = const_cast<uint8_t*>(data);
        m_state.avail_in = uint32_t(length);
    }

    bool Fill(uint8_t* out, size_t length) override {
        m_state.next_out = out;
        m_state.avail_out = uint32_t(length);
        while (m_state.avail_out > 0) {
            if (!Step()) return false;
            if (m_state.block_state == ISAL_BLOCK_FINISH) return m_state.avail_out == 0;
        }
        return true;
    }

    bool Finish() override {
        while (m_state.block_state != ISAL_BLOCK_FINISH) {
            uint8_t spare;
            m_state.next_out = &spare;
            m_state.avail_out = 1;
            if (!Step()) return false;
            if (m_state.avail_out == 0) return false; // more image data than rows
        }
        // The inflater may have taken bytes beyond the stream's end into its bit buffer.
        const size_t left = m_state.avail_in + size_t(std::max(0, int(m_state.read_in_length))) / 8;
        return left == 0 && m_source.Finish();
    }

private:
    // One call of the inflater; it may hold decoded bytes back when little room is left, so it is
    // called again before more input is given, and input is given only when a call made no
    // progress at all.
    bool Step() {
        if (m_state.block_state == ISAL_BLOCK_FINISH) return false; // the stream ended early
        const uint32_t outBefore = m_state.avail_out, inBefore = m_state.avail_in;
        const int ret = isal_inflate(&m_state);
        ClearUpperVectors();
        if (ret != ISAL_DECOMP_OK && ret != ISAL_END_INPUT && ret != ISAL_OUT_OVERFLOW) return false;
        if (m_state.avail_out != outBefore || m_state.avail_in != inBefore ||
            m_state.block_state == ISAL_BLOCK_FINISH)
            return true;
        if (m_state.avail_in != 0) return false; // stuck with input left: damaged
        const uint8_t* data = nullptr;
        size_t length = 0;
        if (!m_source.Next(data, length)) return false;
        m_state.next_in = const_cast<uint8_t*>(data);
        m_state.avail_in = uint32_t(length);
        return true;
    }

    inflate_state m_state{};
};

// A zlib header that names deflate with the full window and no preset dictionary.
bool FullWindowHeader(const uint8_t* data, size_t length) {
    return length >= 2 && data[0] == 0x78 && (unsigned(data[0]) << 8 | data[1]) % 31 == 0 &&
           !(data[1] & 0x20);
}
#endif

} // namespace

IdatInflater::IdatInflater(CxStream& stream, uint32_t firstChunkLength) {
    auto source = std::make_unique<Source>(stream, firstChunkLength);
    const uint8_t* data = nullptr;
    size_t length = 0;
    if (!source->Next(data, length)) return; // no engine: every call fails
    m_source = std::move(source);
#ifdef QV_HAVE_ISAL
    if (FullWindowHeader(data, length)) {
        m_engine = std::make_unique<IsalEngine>(*m_source, data, length);
        return;
    }
#endif
    m_engine = std::make_unique<ZlibEngine>(*m_source, data, length);
}

IdatInflater::~IdatInflater() = default;

bool IdatInflater::Fill(uint8_t* out, size_t length) {
    return m_engine && m_engine->Fill(out, length);
}

bool IdatInflater::Finish() {
    return m_engine && m_engine->Finish();
}

} // namespace qv
