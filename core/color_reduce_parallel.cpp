#include "color_reduce_parallel.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>

#ifdef __linux__
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "color_diffusion.h"
#include "color_nearest_shared.h"
#include "core/thread_pool.h"

using namespace colourdiffusion;

namespace {

// Iterations a row finishes between two publications of its progress.
constexpr int32_t kColumnBlock = 32;
// How far a row that had to wait lets the row below get ahead before it goes on, so that on a
// busy machine the next wait is far off.
constexpr int32_t kCatchUpSlack = 256;
// Pauses a waiting row spins before it sleeps.
constexpr unsigned kSpins = 256;
// A wavefront worker takes at least this many pixels, and a row has at least this many columns
// for each worker, or the workers would spend their time waiting for each other.
constexpr int64_t kPixelsPerWorker = int64_t(1) << 12;
constexpr int32_t kColumnsPerWorker = 32;
// A worker that slept longer than it worked on its row, and at least this long (a neighbour taken
// off its processor, not a short wait), leaves the pass to the others (never the last one): on a
// busy machine a thread that waits for a descheduled neighbour only stalls the front, and fewer
// threads keep it moving.
constexpr int64_t kRetireAfterSleepNs = 500 * 1000;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The iterations one row has finished, and the count a sleeping successor waits for, on a
// cache line of their own.
struct alignas(64) RowProgress {
    std::atomic<int32_t> done{0};
    std::atomic<int32_t> wanted{INT32_MAX};

    void Publish(int32_t iterations) {
        done.store(iterations, std::memory_order_seq_cst);
        if (wanted.load(std::memory_order_seq_cst) <= iterations) WakeWaiter();
    }

    // Returns the iterations finished, at least `need`; adds the time spent asleep to `sleptNs`.
    int32_t WaitFor(int32_t need, int64_t& sleptNs) {
        int32_t seen = done.load(std::memory_order_acquire);
        for (unsigned spins = 0; seen < need && spins < kSpins; ++spins) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            seen = done.load(std::memory_order_acquire);
        }
        if (seen >= need) return seen;
        // Sleep: the thread of the row below may need this processor. Announcing the wish
        // before the last look means a publication either is seen here or wakes us.
        const int64_t start = NowNs();
        wanted.store(need, std::memory_order_seq_cst);
        for (seen = done.load(std::memory_order_seq_cst); seen < need;
             seen = done.load(std::memory_order_seq_cst))
            Sleep(seen);
        wanted.store(INT32_MAX, std::memory_order_relaxed);
        sleptNs += NowNs() - start;
        return seen;
    }

private:
#ifdef __linux__
    void WakeWaiter() { syscall(SYS_futex, reinterpret_cast<int32_t*>(&done), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }
    void Sleep(int32_t seen) {
        syscall(SYS_futex, reinterpret_cast<int32_t*>(&done), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    }
#else
    void WakeWaiter() {}
    void Sleep(int32_t) { std::this_thread::yield(); }
#endif
};
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t), "the futex word is the counter itself");

class ParallelReduction {
public:
    ParallelReduction(CxImage& source, const RGBQUAD* palette, const IndexRows& out,
                      SharedNearestColourSearch& search)
        : m_source(source), m_out(out), m_search(search), m_palette(palette), m_width(source.Width()),
          m_height(source.Height()) {}

    bool PrepareWavefront(unsigned workers) {
        try {
            m_progress.reset(new RowProgress[size_t(m_height)]);
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_active.store(workers, std::memory_order_relaxed);
        return true;
    }

    // Rows first..end-1, each searched pixel by pixel as they stand.
    void RemapRows(int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* row = m_source.PixelRowAt(y);
            uint8_t* out = m_out.Row(y);
            uint32_t lastRgb = 0xFFFFFFFFu; // runs of one colour cost one comparison
            uint8_t index = 0;
            for (int32_t x = 0; x < m_width; ++x) {
                const uint8_t* p = row + 3 * size_t(x);
                const uint32_t rgb = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                if (rgb != lastRgb) {
                    index = m_search.Find(p[2], p[1], p[0]);
                    lastRgb = rgb;
                }
                m_out.Store(out, x, y, index);
            }
            if (y == m_height - 1) {
                const uint8_t* p = row + 3 * size_t(m_width - 1);
                m_last = LastPixel{p[2], p[1], p[0], index};
            }
        }
    }

    // One worker of the wavefront: takes the next row until none is left, or leaves early when it
    // mostly waited. Rows go out in order and finish in order (a row's last columns wait for the
    // row below), so the row anyone waits for is always held by a worker that is running it.
    void DiffuseRows() {
        for (;;) {
            const int32_t y = m_nextRow.fetch_add(1, std::memory_order_relaxed);
            if (y >= m_height) return;
            const int64_t start = NowNs();
            int64_t slept = 0;
            DiffuseRow(y, slept);
            if (slept >= kRetireAfterSleepNs && 2 * slept > NowNs() - start && Retire()) return;
        }
    }

    const LastPixel& Last() const { return m_last; }

private:
    // True when another worker stays to finish the rows.
    bool Retire() {
        unsigned active = m_active.load(std::memory_order_relaxed);
        while (active > 1)
            if (m_active.compare_exchange_weak(active, active - 1, std::memory_order_relaxed)) return true;
        return false;
    }

    // One row of the diffusion pass, the serial loop with a wait wherever it reads a pixel of
    // its own row: column c is final once the row below has finished min(c + 2, width)
    // iterations (iteration c + 1 stores column c, the last one stores the last two).
    void DiffuseRow(int32_t y, int64_t& sleptNs) {
        const uint8_t* row = m_source.PixelRowAt(y);
        uint8_t* above = y + 1 < m_height ? m_source.PixelRowAt(y + 1) : nullptr;
        uint8_t* out = m_out.Row(y);
        RowProgress* below = y > 0 ? &m_progress[size_t(y - 1)] : nullptr;
        RowProgress& mine = m_progress[size_t(y)];
        int32_t seen = below ? below->done.load(std::memory_order_acquire) : m_width;
        const auto waitForColumn = [&](int32_t column) {
            const int32_t need = column + 2 < m_width ? column + 2 : m_width;
            if (seen >= need) return;
            seen = below->done.load(std::memory_order_acquire);
            if (seen >= need) return;
            const int32_t ahead = need + kCatchUpSlack < m_width ? need + kCatchUpSlack : m_width;
            seen = below->WaitFor(ahead, sleptNs);
        };

        waitForColumn(0);
        Bgr value = LoadBgr(row), done, middle, ahead;
        if (above) {
            middle = LoadBgr(above);
            if (m_width > 1) ahead = LoadBgr(above + 3);
        }
        uint8_t index = 0;
        int32_t published = 0;
        for (int32_t x = 0; x < m_width; ++x) {
            index = m_search.Find(uint8_t(value.red), uint8_t(value.green), uint8_t(value.blue));
            m_out.Store(out, x, y, index);
            const RGBQUAD& chosen = m_palette[index];
            const Shares& b = m_shares[value.blue - chosen.rgbBlue];
            const Shares& g = m_shares[value.green - chosen.rgbGreen];
            const Shares& r = m_shares[value.red - chosen.rgbRed];
            const bool hasRight = x + 1 < m_width;
            if (above) {
                uint8_t* q = above + 3 * size_t(x);
                if (x > 0) StoreBgr(q - 3, Pushed(done, &Shares::aboveLeft, b, g, r));
                done = Pushed(middle, &Shares::above, b, g, r);
                if (hasRight) {
                    middle = Pushed(ahead, &Shares::aboveRight, b, g, r);
                    if (x + 2 < m_width) ahead = LoadBgr(q + 6);
                } else {
                    StoreBgr(q, done); // the last column gets nothing more
                }
            }
            if (!hasRight) break;
            if (x + 1 - published >= kColumnBlock) {
                published = x + 1;
                mine.Publish(published);
            }
            waitForColumn(x + 1);
            value = Pushed(LoadBgr(row + 3 * size_t(x + 1)), &Shares::right, b, g, r);
        }
        mine.Publish(m_width);
        if (y == m_height - 1) m_last = LastPixel{value.red, value.green, value.blue, index};
    }

    CxImage& m_source;
    const IndexRows m_out;
    SharedNearestColourSearch& m_search;
    const RGBQUAD* m_palette;
    const int32_t m_width, m_height;
    const ShareTable m_shares;
    std::unique_ptr<RowProgress[]> m_progress;
    std::atomic<int32_t> m_nextRow{0};
    std::atomic<unsigned> m_active{0};
    LastPixel m_last; // written by the thread of the last row, read after all have finished
};

// Workers for the wavefront: no more than the rows, than the pixels give work for, or than the
// row is wide enough to keep apart.
unsigned WavefrontWorkers(int32_t width, int32_t height, unsigned threads) {
    int64_t workers = threads;
    if (workers > height) workers = height;
    const int64_t byPixels = int64_t(width) * height / kPixelsPerWorker;
    if (workers > byPixels) workers = byPixels;
    const int64_t byColumns = 1 + width / kColumnsPerWorker;
    if (workers > byColumns) workers = byColumns;
    return workers < 1 ? 1u : unsigned(workers);
}

} // namespace

bool ReduceTrueColourInParallel(CxImage& source, const RGBQUAD* palette, uint32_t searchCount,
                                const IndexRows& out, bool diffusion, unsigned threads, LastPixel& last) {
    std::unique_ptr<SharedNearestColourSearch> search(new (std::nothrow) SharedNearestColourSearch);
    if (!search || !search->Init(palette, searchCount)) return false;
    ParallelReduction pass(source, palette, out, *search);
    const int32_t width = source.Width(), height = source.Height();
    if (diffusion) {
        const unsigned workers = WavefrontWorkers(width, height, threads);
        if (!pass.PrepareWavefront(workers)) return false;
        qv::ParallelFor(workers, [&](unsigned) { pass.DiffuseRows(); });
    } else {
        const unsigned bands = unsigned(height) < 4 * threads ? unsigned(height) : 4 * threads;
        qv::ParallelFor(bands, [&](unsigned band) {
            pass.RemapRows(int32_t(int64_t(height) * band / bands), int32_t(int64_t(height) * (band + 1) / bands));
        });
    }
    last = pass.Last();
    return true;
}
