#include "png_idat_parallel.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "png_row_filter.h"
#include "system/thread_pool.h"

namespace qv {

namespace {

// About 1 MiB of filtered rows a block. On 24-megapixel pictures the files then stay within a few
// hundredths of a percent of libpng's for photographs and within 0.2 % for screen graphics, whose
// rows shrink 120-fold; a palette image of that size still makes 24 blocks.
constexpr size_t kDefaultBlockBytes = size_t(1) << 20;
constexpr size_t kDictionaryBytes = size_t(32) << 10;
// Filtered rows go to deflate in pieces of about this size.
constexpr size_t kStagedBytes = size_t(64) << 10;
// libpng's defaults for the image data: level 6 (Z_DEFAULT_COMPRESSION), a 32 KiB window and
// memory level 8; images of at most 16 KiB it compresses with a smaller window.
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
constexpr size_t kSmallImageBytes = 16384;
// libpng's IDAT chunks carry its 8 KiB output buffer each.
constexpr size_t kIdatBytes = 8192;

thread_local size_t t_blockBytes = 0;

size_t BlockBytes() {
    return t_blockBytes ? t_blockBytes : kDefaultBlockBytes;
}

int Strategy(unsigned filters) {
    return filters == PNG_FILTER_NONE ? Z_DEFAULT_STRATEGY : Z_FILTERED;
}

void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Collects compressed bytes into IDAT chunks of libpng's size.
class IdatChunks {
public:
    explicit IdatChunks(CxStream& stream) : m_stream(stream) {}

    bool Append(const uint8_t* data, size_t size) {
        while (size > 0) {
            const size_t take = std::min(size, kIdatBytes - m_used);
            std::memcpy(m_data + m_used, data, take);
            m_used += take;
            data += take;
            size -= take;
            if (m_used == kIdatBytes && !Flush()) return false;
        }
        return true;
    }

    bool Flush() {
        if (m_used == 0) return true;
        const bool ok = WriteChunk("IDAT", m_data, m_used);
        m_used = 0;
        return ok;
    }

    bool WriteChunk(const char* type, const uint8_t* data, size_t size) {
        uint8_t head[8];
        Put32(head, uint32_t(size));
        std::memcpy(head + 4, type, 4);
        uint32_t crc = uint32_t(crc32(0, head + 4, 4));
        if (size) crc = uint32_t(crc32(crc, data, uInt(size)));
        uint8_t tail[4];
        Put32(tail, crc);
        return m_stream.Write(head, 1, 8) == 8 && (size == 0 || m_stream.Write(data, 1, size) == size) &&
               m_stream.Write(tail, 1, 4) == 4;
    }

private:
    CxStream& m_stream;
    uint8_t m_data[kIdatBytes];
    size_t m_used = 0;
};

struct Block {
    std::vector<uint8_t> packed;
    uint32_t adler = 0;
    size_t rawBytes = 0;
    bool ready = false;
};

// The blocks finished so far, written in order by whichever thread completes the next one due.
struct BlockQueue {
    std::mutex mutex;
    std::condition_variable written;
    std::vector<Block> blocks;
    unsigned next = 0;   // first block not yet written
    unsigned window = 0; // how far past `next` a block may start, bounding the memory held
    uint32_t adler = 1;  // of the blocks written
    bool failed = false;
    IdatChunks* chunks = nullptr;
};

// One block's raw deflate stream, fed in pieces.
class BlockDeflater {
public:
    explicit BlockDeflater(int strategy) {
        std::memset(&m_z, 0, sizeof(m_z));
        m_open =
            deflateInit2(&m_z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -kWindowBits, kMemLevel, strategy) == Z_OK;
    }
    ~BlockDeflater() {
        if (m_open) deflateEnd(&m_z);
    }
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    bool Open() const { return m_open; }

    bool Prime(const uint8_t* dictionary, size_t size) {
        return deflateSetDictionary(&m_z, dictionary, uInt(size)) == Z_OK;
    }

    // Compresses `size` bytes onto the end of `out`; Z_SYNC_FLUSH or Z_FINISH end the block.
    bool Feed(const uint8_t* data, size_t size, int flush, std::vector<uint8_t>& out) {
        m_z.next_in = const_cast<Bytef*>(data);
        m_z.avail_in = uInt(size);
        for (;;) {
            if (out.size() - m_z.total_out < kOutputStep)
                out.resize(std::max(2 * out.size(), out.size() + kOutputStep));
            m_z.next_out = out.data() + m_z.total_out;
            m_z.avail_out = uInt(out.size() - m_z.total_out);
            const int status = deflate(&m_z, flush);
            if (status == Z_STREAM_ERROR) return false;
            // Everything taken, and a flush complete once deflate leaves output space over.
            if (flush == Z_FINISH ? status == Z_STREAM_END : m_z.avail_in == 0 && m_z.avail_out > 0) break;
        }
        out.resize(m_z.total_out);
        return true;
    }

private:
    static constexpr size_t kOutputStep = size_t(64) << 10;
    z_stream m_z;
    bool m_open = false;
};

class BlockCoder {
public:
    BlockCoder(const PngRowLayout& layout, const PngRowSource& source, uint32_t rowsPerBlock, unsigned count)
        : m_layout(layout), m_source(source), m_rowsPerBlock(rowsPerBlock), m_count(count) {}

    // Filters the rows before the block that make its dictionary, then the block's own rows, a
    // few at a time straight into deflate, so a block holds little more than its output.
    bool Code(unsigned index, Block& block) const {
        const size_t stride = m_layout.rowBytes + 1;
        const uint32_t first = index * m_rowsPerBlock;
        const uint32_t end = std::min(m_layout.height, first + m_rowsPerBlock);
        const uint32_t primingRows =
            std::min<uint32_t>(first, uint32_t((kDictionaryBytes + stride - 1) / stride));

        BlockDeflater deflater(Strategy(m_layout.filters));
        if (!deflater.Open()) return false;
        std::vector<uint8_t> rows(2 * m_layout.rowBytes, 0), scratch(stride);
        std::vector<uint8_t> priming(size_t(primingRows) * stride);
        std::vector<uint8_t> staged(std::max<size_t>(1, kStagedBytes / stride) * stride);
        uint8_t* previous = rows.data();
        uint8_t* current = previous + m_layout.rowBytes;
        auto filterRow = [&](uint32_t row, uint8_t* out) {
            m_source(row, current);
            FilterPngRow(current, previous, m_layout.rowBytes, m_layout.pixelBytes, m_layout.filters, out,
                         scratch.data());
            std::swap(previous, current);
        };

        if (primingRows > 0) {
            const uint32_t from = first - primingRows;
            if (from > 0) m_source(from - 1, previous);
            for (uint32_t r = from; r < first; ++r)
                filterRow(r, priming.data() + size_t(r - from) * stride);
            const size_t dictionary = std::min(priming.size(), kDictionaryBytes);
            if (!deflater.Prime(priming.data() + priming.size() - dictionary, dictionary)) return false;
        }

        uint32_t adler = uint32_t(adler32(0, nullptr, 0));
        size_t used = 0;
        for (uint32_t r = first; r < end; ++r) {
            filterRow(r, staged.data() + used);
            used += stride;
            if (used == staged.size() || r + 1 == end) {
                adler = uint32_t(adler32(adler, staged.data(), uInt(used)));
                const int flush = r + 1 < end ? Z_NO_FLUSH : index + 1 < m_count ? Z_SYNC_FLUSH : Z_FINISH;
                if (!deflater.Feed(staged.data(), used, flush, block.packed)) return false;
                used = 0;
            }
        }
        block.adler = adler;
        block.rawBytes = size_t(end - first) * stride;
        return true;
    }

private:
    const PngRowLayout& m_layout;
    const PngRowSource& m_source;
    uint32_t m_rowsPerBlock;
    unsigned m_count;
};

// Writes every finished block that is due; called with the queue's mutex held.
void WriteDueBlocks(BlockQueue& queue) {
    while (!queue.failed && queue.next < queue.blocks.size() && queue.blocks[queue.next].ready) {
        Block& block = queue.blocks[queue.next];
        if (!queue.chunks->Append(block.packed.data(), block.packed.size())) queue.failed = true;
        queue.adler = uint32_t(adler32_combine(queue.adler, block.adler, z_off_t(block.rawBytes)));
        std::vector<uint8_t>().swap(block.packed);
        ++queue.next;
    }
}

uint32_t RowsPerBlock(const PngRowLayout& layout) {
    return uint32_t(std::max<size_t>(1, BlockBytes() / (layout.rowBytes + 1)));
}

// The two bytes zlib begins a stream with at libpng's settings.
bool ZlibHeader(unsigned filters, uint8_t header[2]) {
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, kMemLevel, Strategy(filters)) !=
        Z_OK)
        return false;
    uint8_t out[16];
    z.next_out = out;
    z.avail_out = sizeof(out);
    const bool ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    deflateEnd(&z);
    std::memcpy(header, out, 2);
    return ok;
}

} // namespace

bool PngIdatInParallelPays(const PngRowLayout& layout) {
    const uint64_t total = uint64_t(layout.height) * (layout.rowBytes + 1);
    return ThreadBudget() > 1 && total > kSmallImageBytes && layout.height > RowsPerBlock(layout);
}

bool WritePngIdatInParallel(const PngRowLayout& layout, const PngRowSource& source, CxStream& stream) {
    uint8_t header[2];
    if (!ZlibHeader(layout.filters, header)) return false;
    IdatChunks chunks(stream);
    if (!chunks.Append(header, 2)) return false;

    const uint32_t rowsPerBlock = RowsPerBlock(layout);
    const unsigned count = unsigned((uint64_t(layout.height) + rowsPerBlock - 1) / rowsPerBlock);
    BlockQueue queue;
    try {
        queue.blocks.resize(count);
    } catch (...) {
        return false;
    }
    queue.window = 2 * ThreadBudget();
    queue.chunks = &chunks;
    const BlockCoder coder(layout, source, rowsPerBlock, count);

    ParallelFor(count, [&](unsigned index) {
        {
            // Blocks below this one are all taken by running threads, so the wait ends.
            std::unique_lock<std::mutex> lock(queue.mutex);
            queue.written.wait(lock, [&] { return queue.failed || index < queue.next + queue.window; });
            if (queue.failed) return;
        }
        Block block;
        bool ok = false;
        try {
            ok = coder.Code(index, block);
        } catch (...) {
            ok = false;
        }
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (!ok) {
            queue.failed = true;
        } else {
            block.ready = true;
            queue.blocks[index] = std::move(block);
            WriteDueBlocks(queue);
        }
        queue.written.notify_all();
    });
    if (queue.failed || queue.next != count) return false;

    uint8_t trailer[4];
    Put32(trailer, queue.adler);
    return chunks.Append(trailer, 4) && chunks.Flush() && chunks.WriteChunk("IEND", nullptr, 0);
}

void SetPngBlockBytesForTesting(size_t bytes) {
    t_blockBytes = bytes;
}

} // namespace qv
