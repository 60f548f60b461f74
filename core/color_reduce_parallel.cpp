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
#include "color_reduce_testing.h"
#include "system/thread_pool.h"

using namespace qv::colordiffusion;
using qv::IndexRows;
using qv::LastPixel;

namespace {

// Iterations a row finishes between two publications of its progress.
constexpr int32_t kColumnBlock = 32;
// How far a row that had to wait lets the row below get ahead before it goes on, so that on a
// busy machine the next wait is far off.
constexpr int32_t kCatchUpSlack = 256;
// Pauses a waiting row spins before it sleeps. A row of a large picture takes about a tenth of
// a millisecond, and on a virtual machine a futex sleep and wake-up is a round trip through the
// hypervisor, so a waiting row spins for about as long as a row takes: most waits end spinning.
constexpr unsigned kSpins = 4096;
// A wavefront worker takes at least this many pixels, and a row has at least this many columns
// for each worker, or the workers would spend their time waiting for each other and the shared
// search's warm-up. Measured on 8 cores: a 640 x 480 photograph diffuses fastest serially, 2000 x
// 1500 with 3 or 4 workers, 3000 x 2000 with 4 and 6000 x 4000 with 8.
constexpr int64_t kPixelsPerWorker = 750 * 1000;
constexpr int32_t kColumnsPerWorker = 750;
// Tests make small pictures run as a wavefront, whatever the machine's load; 0 keeps the
// measured sizes.
thread_local int64_t t_pixelsPerWorker = 0;
thread_local int32_t t_columnsPerWorker = 0;
// A worker that slept longer than it worked on each of its last rows, and at least this long on
// each (a neighbour taken off its processor, not a short wait), leaves the pass to the others
// (never the last one): on a busy machine a thread that waits for a descheduled neighbour only
// stalls the front, and fewer threads keep it moving. Workers leave one at a time, a few rows
// per worker apart.
constexpr int64_t kRetireAfterSleepNs = 500 * 1000;
constexpr unsigned kStalledRowsToRetire = 2;
constexpr int32_t kRetireSpacingPerWorker = 4;
// While the shared search fills its tables the first rows are slow and their successors wait for
// them on any machine; waits in the first rows of every worker never make one leave.
constexpr int32_t kWarmUpRowsPerWorker = 8;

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
    void WakeWaiter() {
        syscall(SYS_futex, reinterpret_cast<int32_t*>(&done), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    void Sleep(int32_t seen) {
        syscall(SYS_futex, reinterpret_cast<int32_t*>(&done), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    }
#else
    void WakeWaiter() {}
    void Sleep(int32_t) {
        std::this_thread::yield();
    }
#endif
};
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t), "the futex word is the counter itself");

class ParallelReduction {
public:
    ParallelReduction(CxImage& source, const RGBQUAD* palette, const IndexRows& out,
                      SharedNearestColorSearch& search)
        : m_source(source), m_out(out), m_search(search), m_palette(palette), m_width(source.Width()),
          m_height(source.Height()) {}

    bool PrepareWavefront(unsigned workers) {
        try {
            m_progress.reset(new RowProgress[size_t(m_height)]);
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_active.store(workers, std::memory_order_relaxed);
        m_retireSpacing = int64_t(kRetireSpacingPerWorker) * workers;
        m_retireFrom.store(int64_t(kWarmUpRowsPerWorker) * workers, std::memory_order_relaxed);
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
        unsigned stalledRows = 0; // this worker's last rows in a row that it mostly slept through
        for (;;) {
            const int32_t y = m_nextRow.fetch_add(1, std::memory_order_relaxed);
            if (y >= m_height) return;
            const int64_t start = NowNs();
            int64_t slept = 0;
            DiffuseRow(y, slept);
            const bool stalled = slept >= kRetireAfterSleepNs && 2 * slept > NowNs() - start;
            stalledRows = stalled ? stalledRows + 1 : 0;
            if (stalledRows >= kStalledRowsToRetire && Retire(y)) return;
        }
    }

    const LastPixel& Last() const { return m_last; }

private:
    // True when the worker at row y may leave: another stays to finish the rows, and no other left
    // within the last rows (one slow row makes every worker behind it wait once; only one leaves
    // for it, and more only when the stalls go on).
    bool Retire(int32_t y) {
        int64_t from = m_retireFrom.load(std::memory_order_relaxed);
        if (y < from || !m_retireFrom.compare_exchange_strong(from, int64_t(y) + m_retireSpacing,
                                                              std::memory_order_relaxed))
            return false;
        unsigned active = m_active.load(std::memory_order_relaxed);
        while (active > 1)
            if (m_active.compare_exchange_weak(active, active - 1, std::memory_order_relaxed)) return true;
        return false;
    }

    // One row of the diffusion pass, the serial loop with a wait wherever it reads a pixel of
    // its own row: column c is final once the row below has finished min(c + 2, width)
    // iterations (iteration c + 1 stores column c, the last one stores the last two).
    void DiffuseRow(int32_t y, int64_t& sleptNs) {
        // Everything the loop reads goes into locals first: its byte stores could alias any member,
        // which would make the compiler read each one again after every store.
        const int32_t width = m_width;
        const RGBQUAD* const palette = m_palette;
        const ShareTable& shares = m_shares;
        SharedNearestColorSearch& search = m_search;
        const IndexRows out = m_out;
        const uint8_t* row = m_source.PixelRowAt(y);
        uint8_t* above = y + 1 < m_height ? m_source.PixelRowAt(y + 1) : nullptr;
        uint8_t* indices = out.Row(y);
        RowProgress* below = y > 0 ? &m_progress[size_t(y - 1)] : nullptr;
        RowProgress& mine = m_progress[size_t(y)];
        int32_t seen = below ? below->done.load(std::memory_order_acquire) : width;
        // Each sleep in the row doubles the lead the row below gets before the next one, so a
        // neighbour that keeps being slower costs a few wake-ups a row, not one every few columns.
        int32_t slack = kCatchUpSlack;
        const auto waitFor = [&](int32_t need) {
            seen = below->done.load(std::memory_order_acquire);
            if (seen >= need) return;
            const int32_t ahead = need < width - slack ? need + slack : width;
            const int64_t sleptBefore = sleptNs;
            seen = below->WaitFor(ahead, sleptNs);
            if (sleptNs != sleptBefore && slack < width) slack = slack < width / 2 ? 2 * slack : width;
        };
        // Column c is final once the row below has finished min(c + 2, width) iterations.
        const auto needFor = [width](int32_t column) { return column + 2 < width ? column + 2 : width; };

        // Each block of columns waits once, up front, for every pixel of its own row it loads,
        // and publishes once at its end, so the columns in between run the serial loop itself.
        RowFront front;
        if (seen < needFor(0)) waitFor(needFor(0));
        front.Start(row, above, width);
        for (int32_t from = 0; from < width; from += kColumnBlock) {
            const int32_t to = width - from > kColumnBlock ? from + kColumnBlock : width;
            // The block's last iteration loads pixel `to` when there is one.
            const int32_t need = needFor(to < width ? to : width - 1);
            if (seen < need) waitFor(need);
            DiffuseColumns(from, to, width, y, row, above, indices, out, search, palette, shares, front);
            mine.Publish(to);
        }
        if (y == m_height - 1)
            m_last = LastPixel{front.value.red, front.value.green, front.value.blue, front.index};
    }

    CxImage& m_source;
    const IndexRows m_out;
    SharedNearestColorSearch& m_search;
    const RGBQUAD* m_palette;
    const int32_t m_width, m_height;
    const ShareTable m_shares;
    std::unique_ptr<RowProgress[]> m_progress;
    std::atomic<int32_t> m_nextRow{0};
    std::atomic<unsigned> m_active{0};
    std::atomic<int64_t> m_retireFrom{0}; // the first row after which a worker may leave
    int64_t m_retireSpacing = 0;
    LastPixel m_last; // written by the thread of the last row, read after all have finished
};

// Workers for the wavefront: no more than the rows, than the pixels give work for, or than the
// row is wide enough to keep apart.
unsigned WavefrontWorkers(int32_t width, int32_t height, unsigned threads) {
    int64_t workers = threads;
    if (workers > height) workers = height;
    const int64_t byPixels =
        int64_t(width) * height / (t_pixelsPerWorker ? t_pixelsPerWorker : kPixelsPerWorker);
    if (workers > byPixels) workers = byPixels;
    const int64_t byColumns = 1 + width / (t_columnsPerWorker ? t_columnsPerWorker : kColumnsPerWorker);
    if (workers > byColumns) workers = byColumns;
    return workers < 1 ? 1u : unsigned(workers);
}

} // namespace

void SetWavefrontSizesForTesting(int64_t pixelsPerWorker, int32_t columnsPerWorker) {
    t_pixelsPerWorker = pixelsPerWorker > 0 ? pixelsPerWorker : 0;
    t_columnsPerWorker = columnsPerWorker > 0 ? columnsPerWorker : 0;
}

bool qv::ReduceTrueColorInParallel(CxImage& source, const RGBQUAD* palette, uint32_t searchCount,
                                   const IndexRows& out, bool diffusion, unsigned threads, LastPixel& last) {
    const int32_t width = source.Width(), height = source.Height();
    // Tests that set the sizes run the wavefront whatever the machine's load.
    const bool loadIgnored = qv::MachineLoadIgnoredForTesting();
    if (t_pixelsPerWorker != 0) qv::SetMachineLoadIgnoredForTesting(true);
    qv::ParallelStep step(diffusion ? WavefrontWorkers(width, height, threads) : threads);
    qv::SetMachineLoadIgnoredForTesting(loadIgnored);
    // One worker would only pay for the shared search: the serial pass does it better.
    const unsigned workers = step.Threads();
    if (workers < 2) return false;
    std::unique_ptr<SharedNearestColorSearch> search(new (std::nothrow) SharedNearestColorSearch);
    if (!search || !search->Init(palette, searchCount)) return false;
    ParallelReduction pass(source, palette, out, *search);
    if (diffusion) {
        if (!pass.PrepareWavefront(workers)) return false;
        step.Run(workers, [&](unsigned) { pass.DiffuseRows(); });
    } else {
        const unsigned bands = unsigned(height) < 4 * workers ? unsigned(height) : 4 * workers;
        step.Run(bands, [&](unsigned band) {
            pass.RemapRows(int32_t(int64_t(height) * band / bands),
                           int32_t(int64_t(height) * (band + 1) / bands));
        });
    }
    last = pass.Last();
    return true;
}
