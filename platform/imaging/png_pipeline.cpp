#include "png_pipeline.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "png_unfilter.h"
#include "system/processor_load.h"
#include "system/thread_pool.h"

namespace qv {

namespace {

constexpr size_t kDefaultMinimumBytes = size_t(1) << 20;
std::atomic<size_t> g_minimumBytes{kDefaultMinimumBytes};
std::atomic<size_t> g_imagesRead{0};

constexpr size_t kInputBytes = size_t(64) << 10; // read from the stream at a time
constexpr size_t kBlockBytes = size_t(1) << 20;  // inflated rows are kept in blocks of about this
constexpr size_t kBlocksAhead = 8;               // how far inflating may run ahead of the rows' store

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The data of consecutive IDAT chunks, each checked against its CRC once it has been read.
class IdatSource {
public:
    IdatSource(CxStream& stream, uint32_t firstLength)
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

// zlib fed from the IDAT chunks, configured as libpng configures it (the window the stream's
// header names; the Adler-32 checked).
class IdatInflater {
public:
    IdatInflater(CxStream& stream, uint32_t firstLength) : m_source(stream, firstLength) {
        m_ready = inflateInit2(&m_z, 0) == Z_OK;
    }
    ~IdatInflater() {
        if (m_ready) inflateEnd(&m_z);
    }

    // Exactly length bytes; false on any damage or when the stream ends early.
    bool Fill(uint8_t* out, size_t length) {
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

    // After the last row: the stream must end with nothing left over.
    bool Finish() {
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

    IdatSource m_source;
    z_stream m_z{};
    bool m_ready = false;
    bool m_ended = false;
};

// Inflated rows (filter byte first) in blocks: the inflating thread takes a block for each run
// of rows, the storing thread hands it back once the row after its last has been unfiltered.
// While the storing thread works, blocks are bounded; before it has started (the pool had no
// thread to spare, so both tasks run one after the other) inflating never waits.
class RowBlocks {
public:
    RowBlocks(size_t stride, uint32_t height)
        : m_stride(stride), m_rowsPerBlock(std::max<size_t>(1, kBlockBytes / stride)),
          m_blocks((height + m_rowsPerBlock - 1) / m_rowsPerBlock, nullptr) {}
    ~RowBlocks() {
        for (uint8_t* b : m_blocks)
            std::free(b);
        for (uint8_t* b : m_spare)
            std::free(b);
    }

    size_t RowsPerBlock() const { return m_rowsPerBlock; }
    uint8_t* Row(uint32_t y) const { return m_blocks[y / m_rowsPerBlock] + (y % m_rowsPerBlock) * m_stride; }

    bool Take(size_t block, const std::atomic<bool>& failed) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_freed.wait(
            lock, [&] { return !m_spare.empty() || !m_storing || m_live < kBlocksAhead || failed.load(); });
        if (failed.load()) return false;
        if (!m_spare.empty()) {
            m_blocks[block] = m_spare.back();
            m_spare.pop_back();
            return true;
        }
        m_blocks[block] = static_cast<uint8_t*>(std::malloc(m_stride * m_rowsPerBlock));
        if (!m_blocks[block]) return false;
        ++m_live;
        return true;
    }

    void GiveBack(size_t block) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_spare.push_back(m_blocks[block]);
            m_blocks[block] = nullptr;
        }
        m_freed.notify_one();
    }

    void SetStoring(bool storing) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_storing = storing;
        }
        m_freed.notify_all();
    }

    void WakeAll() {
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_freed.notify_all();
    }

private:
    const size_t m_stride;
    const size_t m_rowsPerBlock;
    std::vector<uint8_t*> m_blocks;
    std::vector<uint8_t*> m_spare;
    size_t m_live = 0;
    bool m_storing = false;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

// How many rows have inflated, for the storing thread to wait on.
class RowProgress {
public:
    void Publish(uint32_t rows) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_rows = rows;
        }
        m_changed.notify_one();
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }
    // False when inflating stopped before row y.
    bool WaitFor(uint32_t y) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_rows > y || m_stopped; });
        return m_rows > y;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint32_t m_rows = 0;
    bool m_stopped = false;
};

// One unfiltered row turned into what libpng's transformations give (indices one a byte, grey
// widened to 8 bits, blue before red) and stored as memory row y.
class RowStore {
public:
    RowStore(const PngShape& shape, int paletteCount, CxImage& image)
        : m_shape(shape), m_paletteCount(paletteCount), m_image(image),
          m_unpacked(shape.bitDepth < 8 ? shape.width : 0) {}

    bool Store(const uint8_t* src, int32_t y) {
        const size_t width = m_shape.width;
        uint8_t* dst = m_image.PixelRowAt(y);
        uint8_t* alpha = m_image.AlphaPlane() ? m_image.AlphaPlane() + size_t(y) * width : nullptr;
        if (m_shape.bitDepth < 8) {
            Unpack(src);
            return StoreRow(m_unpacked.data(), y, m_shape.colorType, m_paletteCount, m_image);
        }
        switch (m_shape.colorType) {
        case PNG_COLOR_TYPE_PALETTE:
            for (size_t x = 0; x < width; ++x)
                if (src[x] >= m_paletteCount) return false;
            std::memcpy(dst, src, width);
            return true;
        case PNG_COLOR_TYPE_GRAY:
            std::memcpy(dst, src, width);
            return true;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            for (size_t x = 0; x < width; ++x) {
                dst[x] = src[2 * x];
                alpha[x] = src[2 * x + 1];
            }
            return true;
        case PNG_COLOR_TYPE_RGB:
            for (size_t x = 0; x < width; ++x, dst += 3, src += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
            return true;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            for (size_t x = 0; x < width; ++x, dst += 3, src += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                alpha[x] = src[3];
            }
            return true;
        default:
            return false;
        }
    }

private:
    // Samples below 8 bits, most significant first, one a byte; grey levels scaled to 0..255.
    void Unpack(const uint8_t* src) {
        const unsigned depth = unsigned(m_shape.bitDepth);
        const unsigned max = (1u << depth) - 1;
        const unsigned perByte = 8 / depth;
        const bool grey = m_shape.colorType == PNG_COLOR_TYPE_GRAY;
        for (size_t x = 0; x < m_unpacked.size(); ++x) {
            const unsigned shift = 8 - depth * unsigned(x % perByte + 1);
            const unsigned v = (src[x / perByte] >> shift) & max;
            m_unpacked[x] = uint8_t(grey ? v * 255u / max : v);
        }
    }

    const PngShape m_shape;
    const int m_paletteCount;
    CxImage& m_image;
    std::vector<uint8_t> m_unpacked;
};

} // namespace

bool PngPipelineTakes(const PngShape& shape, bool interlaced, unsigned channels) {
    if (interlaced || shape.bitDepth > 8 || ThreadBudget() < 2) return false;
    const size_t rowBytes = (size_t(shape.width) * channels * unsigned(shape.bitDepth) + 7) / 8;
    if ((rowBytes + 1) * shape.height < g_minimumBytes.load(std::memory_order_relaxed)) return false;
    // Each stage waits for the other: with no processor free for the second, one thread is faster.
    return WorkersForMachineLoad(2) == 2;
}

void SetPngPipelineMinimumBytes(size_t bytes) {
    g_minimumBytes.store(bytes == 0 ? kDefaultMinimumBytes : bytes, std::memory_order_relaxed);
}

size_t PngPipelineImagesRead() {
    return g_imagesRead.load(std::memory_order_relaxed);
}

bool ReadPngRowsPipelined(const PngPipelineJob& job, CxImage& image) {
    const PngShape& s = job.shape;
    const unsigned bitsPerPixel = job.channels * unsigned(s.bitDepth);
    const size_t rowBytes = (size_t(s.width) * bitsPerPixel + 7) / 8;
    const unsigned pixelBytes = std::max(1u, bitsPerPixel / 8);
    const size_t stride = rowBytes + 1;
    if (s.height == 0 || s.width == 0) return false;

    IdatInflater inflater(*job.stream, job.firstIdatBytes);
    RowBlocks blocks(stride, s.height);
    std::atomic<bool> failed{false};
    if (!blocks.Take(0, failed) || !inflater.Fill(blocks.Row(0), stride) || blocks.Row(0)[0] > 4)
        return false;
    if (!job.makeImage()) return false;

    RowProgress progress;
    progress.Publish(1);
    RowStore store(s, job.paletteCount, image);
    const std::vector<uint8_t> zeros(rowBytes, 0);
    const size_t perBlock = blocks.RowsPerBlock();

    auto inflateRows = [&] {
        for (uint32_t y = 1; y < s.height && !failed.load(std::memory_order_relaxed); ++y) {
            if (y % perBlock == 0 && !blocks.Take(y / perBlock, failed)) break;
            if (!inflater.Fill(blocks.Row(y), stride)) break;
            progress.Publish(y + 1);
            if (y + 1 == s.height && inflater.Finish()) return;
        }
        if (s.height == 1 && inflater.Finish()) return;
        failed.store(true);
        progress.Stop();
        blocks.WakeAll();
    };
    auto storeRows = [&] {
        blocks.SetStoring(true);
        const uint8_t* previous = zeros.data();
        size_t nextGiveBack = 0; // the first block still held
        for (uint32_t y = 0; y < s.height;) {
            if (!progress.WaitFor(y) || failed.load()) break;
            uint8_t* row = blocks.Row(y);
            // A row and the one after it are reversed together when both have the same type.
            const bool pair = PngFilterPairs(row[0]) && y + 1 < s.height;
            if (pair && !progress.WaitFor(y + 1)) break;
            uint8_t* next = pair ? blocks.Row(y + 1) : nullptr;
            const bool unfiltered =
                pair ? UnfilterPngRows(row[0], row + 1, next[0], next + 1, previous, rowBytes, pixelBytes)
                     : UnfilterPngRow(row[0], row + 1, previous, rowBytes, pixelBytes);
            if (!unfiltered || !store.Store(row + 1, int32_t(s.height - 1 - y)) ||
                (pair && !store.Store(next + 1, int32_t(s.height - 2 - y)))) {
                failed.store(true);
                break;
            }
            y += pair ? 2 : 1;
            previous = (pair ? next : row) + 1;
            // Blocks wholly above the last row done are no longer read.
            for (; nextGiveBack < (y - 1) / perBlock; ++nextGiveBack)
                blocks.GiveBack(nextGiveBack);
        }
        blocks.SetStoring(false);
    };
    ParallelFor(2, [&](unsigned task) { task == 0 ? inflateRows() : storeRows(); });
    if (failed.load()) return false;
    g_imagesRead.fetch_add(1, std::memory_order_relaxed);
    return true;
}

} // namespace qv
