#include "wizard/thumbnail_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "imaging/codec_table.h"
#include "imaging/jpeg_reduced.h"
#include "imaging/ximage.h"
#include "imaging/xstream.h"
#include "system/thread_pool.h"

namespace qv {

namespace {

// Whole-picture loads of the kit, one at a time: a large TIFF or PNG is a full frame in memory.
std::mutex& KitLoadMutex() {
    static std::mutex mutex;
    return mutex;
}

// The file as the kit opens it: a regular file only, so that a FIFO in its place cannot hang.
std::FILE* OpenRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

bool IsJpegFile(std::FILE* file) {
    uint8_t head[kDetectHeadLength] = {};
    const size_t n = std::fread(head, 1, sizeof(head), file);
    std::rewind(file);
    return DetectFormat(head, n) == FORMAT_JPEG;
}

// Each cell made from the picture itself, so that none is a resample of another.
void MakeCells(const CxImage& picture, const ThumbnailColors& colors, LoadedThumbnails& result) {
    for (size_t i = 0; i < kThumbnailCells.size(); ++i)
        result.cells[i] =
            ComposeThumbnail(picture, kThumbnailCells[i], kThumbnailCells[i], colors.frame, colors.window);
}

// The picture whole from the kit and its cells, made while it is the one full picture in memory.
bool LoadWithKit(const std::string& path, const ThumbnailColors& colors, LoadedThumbnails& result) {
    std::lock_guard<std::mutex> lock(KitLoadMutex());
    CxImage picture;
    if (!picture.LoadFile(path.c_str(), FORMAT_UNKNOWN)) return false;
    result.width = picture.Width();
    result.height = picture.Height();
    MakeCells(picture, colors, result);
    return true;
}

} // namespace

std::optional<LoadedThumbnails> LoadThumbnails(const std::string& path, const ThumbnailColors& colors) {
    CxImage picture;
    LoadedThumbnails result;
    std::FILE* file = OpenRegularFile(path);
    if (!file) return std::nullopt;
    ReducedJpeg jpeg = ReducedJpeg::Whole;
    if (IsJpegFile(file)) {
        CxStdioStream stream(file);
        // The largest cell's picture, fitted into its box less the frame.
        const int box = kThumbnailCells[0] - 2;
        jpeg = ReadJpegReduced(
            stream, [box](int& w, int& h) { FitImageSize(w, h, box, box); }, picture, result.width,
            result.height);
    }
    std::fclose(file);
    if (jpeg == ReducedJpeg::Failed) return std::nullopt;
    if (jpeg == ReducedJpeg::Whole) {
        if (!LoadWithKit(path, colors, result)) return std::nullopt;
    } else {
        MakeCells(picture, colors, result);
    }
    return result;
}

ThumbnailBatch::ThumbnailBatch(std::vector<std::string> paths, ThumbnailColors colors, unsigned threads,
                               ThumbnailLoad load)
    : m_paths(std::move(paths)), m_colors(colors), m_load(std::move(load)), m_results(m_paths.size()),
      m_ready(m_paths.size(), false) {
    if (threads == 0) threads = 8;
    threads = unsigned(std::min<size_t>({threads, ThreadBudget(), m_paths.size()}));
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Work(); });
}

ThumbnailBatch::~ThumbnailBatch() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    for (std::thread& thread : m_threads)
        thread.join();
}

void ThumbnailBatch::Work() {
    for (;;) {
        size_t index;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop || m_next >= m_paths.size()) return;
            index = m_next++;
        }
        std::optional<LoadedThumbnails> result;
        {
            // One of the budget's threads while it works; a seat taken by other work first is
            // waited for.
            BudgetSeat seat;
            result = m_load(m_paths[index], m_colors);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_results[index] = std::move(result);
            m_ready[index] = true;
        }
        m_done.notify_all();
    }
}

std::optional<LoadedThumbnails> ThumbnailBatch::Take(size_t index) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_ready[index]; });
    return std::move(m_results[index]);
}

} // namespace qv
