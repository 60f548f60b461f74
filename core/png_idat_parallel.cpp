#include "png_idat_parallel.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "deflate_joinable.h"
#include "png_row_filter.h"
#include "system/thread_pool.h"

namespace qv {

namespace {

// About 512 KiB of filtered rows a block: a palette image of 24 megapixels makes 47 of them, which
// keep eight threads evenly busy, and blocks compressed without the data before them still come
// out smaller than libpng's one stream, on photographs and screen graphics alike.
constexpr size_t kDefaultBlockBytes = size_t(512) << 10;
// libdeflate's level 7: on photographs and screen graphics at least as small as libpng's zlib
// level 6, at about half its processor time (level 6 would be faster still, but larger).
constexpr int kLevel = 7;
// libpng's defaults for the image data, which the stream's header names as libpng's does: level 6
// (Z_DEFAULT_COMPRESSION), a 32 KiB window and memory level 8; images of at most 16 KiB it
// compresses with a smaller window.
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
    bool outOfMemory = false; // a block's memory ran out, on whichever thread coded it
    IdatChunks* chunks = nullptr;
};

class BlockCoder {
public:
    BlockCoder(const PngRowLayout& layout, const PngRowSource& source, uint32_t rowsPerBlock, unsigned count)
        : m_layout(layout), m_source(source), m_rowsPerBlock(rowsPerBlock), m_count(count) {}

    // Filters the block's rows (the first against the row before it) and compresses them in one
    // piece.
    bool Code(unsigned index, Block& block) const {
        const size_t stride = m_layout.rowBytes + 1;
        const uint32_t first = index * m_rowsPerBlock;
        const uint32_t end = std::min(m_layout.height, first + m_rowsPerBlock);
        std::vector<uint8_t> rows(2 * m_layout.rowBytes, 0), scratch(stride);
        std::vector<uint8_t> filtered(size_t(end - first) * stride);
        uint8_t* previous = rows.data();
        uint8_t* current = previous + m_layout.rowBytes;
        if (first > 0) m_source(first - 1, previous);
        for (uint32_t r = first; r < end; ++r) {
            m_source(r, current);
            FilterPngRow(current, previous, m_layout.rowBytes, m_layout.pixelBytes, m_layout.filters,
                         filtered.data() + size_t(r - first) * stride, scratch.data());
            std::swap(previous, current);
        }
        block.adler = libdeflate_adler32(1, filtered.data(), filtered.size());
        block.rawBytes = filtered.size();
        std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
            libdeflate_alloc_compressor(kLevel), libdeflate_free_compressor);
        return compressor && CompressJoinable(compressor.get(), filtered.data(), filtered.size(),
                                              index + 1 == m_count, block.packed);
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

bool JoinedPngIdatPays(const PngRowLayout& layout) {
    const uint64_t total = uint64_t(layout.height) * (layout.rowBytes + 1);
    return total > kSmallImageBytes && layout.height > RowsPerBlock(layout);
}

bool WriteJoinedPngIdat(const PngRowLayout& layout, const PngRowSource& source, CxStream& stream) {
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
        errno = ENOMEM;
        return false;
    }
    ParallelStep step(count);
    queue.window = 2 * step.Threads();
    queue.chunks = &chunks;
    const BlockCoder coder(layout, source, rowsPerBlock, count);

    step.Run(count, [&](unsigned index) {
        {
            // Blocks below this one are all taken by running threads, so the wait ends.
            std::unique_lock<std::mutex> lock(queue.mutex);
            queue.written.wait(lock, [&] { return queue.failed || index < queue.next + queue.window; });
            if (queue.failed) return;
        }
        Block block;
        bool ok = false, outOfMemory = false;
        errno = 0;
        try {
            ok = coder.Code(index, block);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (...) {
            ok = false;
        }
        if (!ok && errno == ENOMEM) outOfMemory = true;
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (!ok) {
            queue.failed = true;
            queue.outOfMemory = queue.outOfMemory || outOfMemory;
        } else {
            block.ready = true;
            queue.blocks[index] = std::move(block);
            WriteDueBlocks(queue);
        }
        queue.written.notify_all();
    });
    if (queue.failed || queue.next != count) {
        // errno is each thread's own: the caller's names a lack of memory met on any of them, as
        // the caller's reason for the failed write.
        if (queue.outOfMemory) errno = ENOMEM;
        return false;
    }

    uint8_t trailer[4];
    Put32(trailer, queue.adler);
    return chunks.Append(trailer, 4) && chunks.Flush() && chunks.WriteChunk("IEND", nullptr, 0);
}

void SetPngBlockBytesForTesting(size_t bytes) {
    t_blockBytes = bytes;
}

} // namespace qv
