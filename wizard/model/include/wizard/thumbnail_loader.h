#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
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

// Makes the thumbnails of several files at once on worker threads and hands them out in the
// files' order. JPEGs decode in parallel at their reduced scale; other formats load whole one at a
// time, so that at most one full picture of them is in memory. Destroying the batch stops the
// work after the files in hand.
class ThumbnailBatch {
public:
    // `threads` 0: one a processor, at most 8.
    ThumbnailBatch(std::vector<std::string> paths, ThumbnailColors colors, unsigned threads = 0);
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
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::optional<LoadedThumbnails>> m_results;
    std::vector<bool> m_ready;
    size_t m_next = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace qv
