#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wizard/thumbnail.h"

// Thumbnails of the files the user adds: each file loaded as the imaging kit loads it (JPEG
// decoded at a reduced scale, since no cell is wider than 96 pixels), and its three cells made.
namespace qv {

struct ThumbnailColors {
    Rgb frame{212, 208, 200}; // the button face around each cell
    Rgb window{255, 255, 255};
};

// What one file gives: nothing when the kit cannot load it; else the picture's full size and
// its cells of 96, 48 and 16 pixels.
struct LoadedThumbnails {
    int32_t width = 0, height = 0;
    std::array<ThumbnailCell, 3> cells;
};
std::optional<LoadedThumbnails> LoadThumbnails(const std::string& path, const ThumbnailColors& colors);

// How a batch makes one file's thumbnails (LoadThumbnails; tests give their own).
using ThumbnailLoad =
    std::function<std::optional<LoadedThumbnails>(const std::string&, const ThumbnailColors&)>;

// Makes the thumbnails of several files at once on worker threads and hands them out in the
// files' order. JPEGs decode in parallel at their reduced scale; other formats load whole one at a
// time, so that at most one full picture of them is in memory. The workers are threads of the
// program's one thread budget (system/thread_pool.h): no more of them than the budget, and each
// holds a seat of it while it works on a file, so that they and every other thread at work
// together never exceed it. Destroying the batch stops the work after the files in hand.
class ThumbnailBatch {
public:
    // `threads` 0: at most 8; never more than the thread budget nor the files.
    ThumbnailBatch(std::vector<std::string> paths, ThumbnailColors colors, unsigned threads = 0,
                   ThumbnailLoad load = LoadThumbnails);
    ~ThumbnailBatch();
    ThumbnailBatch(const ThumbnailBatch&) = delete;
    ThumbnailBatch& operator=(const ThumbnailBatch&) = delete;

    size_t Count() const { return m_paths.size(); }
    const std::string& Path(size_t index) const { return m_paths[index]; }
    // Waits for file `index` and takes its result; call once for each index.
    std::optional<LoadedThumbnails> Take(size_t index);

private:
    void Work();

    std::vector<std::string> m_paths;
    ThumbnailColors m_colors;
    ThumbnailLoad m_load;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::optional<LoadedThumbnails>> m_results;
    std::vector<bool> m_ready;
    size_t m_next = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace qv
