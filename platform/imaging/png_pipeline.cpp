#include "png_pipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "imaging/picture_hook.h"
#include "png_idat_inflater.h"
#include "png_unfilter.h"
#include "system/thread_pool.h"

namespace qv {

namespace {

constexpr size_t kDefaultMinimumBytes = size_t(1) << 20;
thread_local size_t t_minimumBytes = kDefaultMinimumBytes;
std::atomic<size_t> g_imagesRead{0};

constexpr size_t kBlockBytes = size_t(1) << 20; // inflated rows are kept in blocks of about this
constexpr size_t kBlocksAhead = 4;              // how far inflating may run ahead of the rows' store
constexpr size_t kRowsHeld = 5; // the storing thread's row above and the four it reverses at once

// Inflated rows (filter byte first) in blocks: the inflating thread takes a block for each run
// of rows, the storing thread hands it back once the row after its last has been unfiltered.
// While the storing thread works, blocks are bounded; before it has started (the pool had no
// thread to spare, so both tasks run one after the other) inflating never waits.
class RowBlocks {
public:
    RowBlocks(size_t stride, uint32_t height)
        : m_stride(stride), m_rowsPerBlock(std::max<size_t>(1, kBlockBytes / stride)),
          m_blocks((height + m_rowsPerBlock - 1) / m_rowsPerBlock, nullptr),
          m_limit(std::max(kBlocksAhead, (kRowsHeld + m_rowsPerBlock - 1) / m_rowsPerBlock + 2)) {}
    ~RowBlocks() {
        for (uint8_t* b : m_blocks)
            std::free(b);
        for (uint8_t* b : m_spare)
            std::free(b);
    }

    // The blocks inflating may run ahead by, allocated before the picture's memory is faulted
    // in: a block mapped meanwhile would wait for the faulting threads.
    bool Reserve() {
        const size_t count = std::min(m_limit, m_blocks.size());
        for (; m_live < count; ++m_live) {
            auto* block = static_cast<uint8_t*>(std::malloc(m_stride * m_rowsPerBlock));
            if (!block) return false;
            m_spare.push_back(block);
        }
        return true;
    }

    size_t RowsPerBlock() const { return m_rowsPerBlock; }
    uint8_t* Row(uint32_t y) const { return m_blocks[y / m_rowsPerBlock] + (y % m_rowsPerBlock) * m_stride; }

    bool Take(size_t block, const std::atomic<bool>& failed) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_freed.wait(lock,
                     [&] { return !m_spare.empty() || !m_storing || m_live < m_limit || failed.load(); });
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
    // Blocks while storing: enough for the rows the storing thread holds and one to inflate into.
    const size_t m_limit;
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

// One unfiltered row stored as memory row y by the serial road's store: samples below 8 bits
// are first unpacked one a byte (grey widened to 8 bits), as libpng's transformations give them.
class RowStore {
public:
    RowStore(const PngShape& shape, int paletteCount, CxImage& image)
        : m_shape(shape), m_paletteCount(paletteCount), m_image(image),
          m_unpacked(shape.bitDepth < 8 ? shape.width : 0) {}

    bool Store(const uint8_t* src, int32_t y) {
        if (m_shape.bitDepth >= 8)
            return StoreRow(src, y, m_shape.colorType, m_paletteCount, m_image, SampleOrder::RedFirst);
        Unpack(src);
        return StoreRow(m_unpacked.data(), y, m_shape.colorType, m_paletteCount, m_image);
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
    if ((rowBytes + 1) * shape.height < t_minimumBytes) return false;
    // Each stage waits for the other: with no processor free for the second, one thread is faster.
    return StepThreadsNow(2) == 2;
}

void SetPngPipelineMinimumBytesForTesting(size_t bytes) {
    t_minimumBytes = bytes == 0 ? kDefaultMinimumBytes : bytes;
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
    if (!blocks.Reserve() || !blocks.Take(0, failed) || !inflater.Fill(blocks.Row(0), stride) ||
        blocks.Row(0)[0] > 4)
        return false;

    RowProgress progress;
    RowStore store(s, job.paletteCount, image);
    const std::vector<uint8_t> zeros(rowBytes, 0);
    const size_t perBlock = blocks.RowsPerBlock();

    // Either task may run on a thread of the pool: the one that makes the picture takes the
    // caller's picture hook for it (a batch's memory gate waits there).
    const PictureHookSetting callers = CurrentPictureHook();
    auto inflateRows = [&] {
        // The picture is made once both threads run: starting the second maps its stack, which
        // would wait for the threads that fault the picture's memory in.
        const PictureHookSetting own = CurrentPictureHook();
        SetPictureHook(callers.hook, callers.context);
        const bool made = job.makeImage();
        SetPictureHook(own.hook, own.context);
        if (!made) {
            failed.store(true);
            progress.Stop();
            return;
        }
        progress.Publish(1);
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
            // Four rows of one type, or a row and the one after it, are reversed together.
            const uint8_t filter = row[0];
            uint32_t count = 1;
            if (PngFilterPairs(filter) && y + 1 < s.height) {
                count = 2;
                if (y + 3 < s.height) {
                    if (!progress.WaitFor(y + 3)) break;
                    if (blocks.Row(y + 1)[0] == filter && blocks.Row(y + 2)[0] == filter &&
                        blocks.Row(y + 3)[0] == filter)
                        count = 4;
                } else if (!progress.WaitFor(y + 1)) {
                    break;
                }
            }
            uint8_t* rows[4] = {row + 1};
            for (uint32_t k = 1; k < count; ++k)
                rows[k] = blocks.Row(y + k) + 1;
            const bool unfiltered = count == 4 ? UnfilterPngQuad(filter, rows, previous, rowBytes, pixelBytes)
                                    : count == 2
                                        ? UnfilterPngRows(filter, rows[0], blocks.Row(y + 1)[0], rows[1],
                                                          previous, rowBytes, pixelBytes)
                                        : UnfilterPngRow(filter, rows[0], previous, rowBytes, pixelBytes);
            bool stored = unfiltered;
            for (uint32_t k = 0; k < count && stored; ++k)
                stored = store.Store(rows[k], int32_t(s.height - 1 - y - k));
            if (!stored) {
                failed.store(true);
                break;
            }
            y += count;
            previous = rows[count - 1];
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
