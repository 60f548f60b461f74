/*
 * Runs the same cell search as NearestColorSearch, with state that several threads can share. Each
 * cell holds atomic pointers to a candidate list and to an answer block, both carved from chunks
 * that Allocate hands out under a mutex. A list is published by compare-and-swap, so the first
 * builder wins, and a block by a release store once it is full. When no chunk can be had, cells
 * fall back to the whole-palette list made in Init, which gives the same answers.
 */
#include "color_nearest_shared.h"

#include <new>

namespace {
constexpr size_t kChunkBytes = size_t(64) << 10;
// Chunks this thread lets the next Init allow: -1 for no limit, 0 to make every new chunk fail.
thread_local long t_chunkBudget = -1;
} // namespace

void SetNearestChunkBudgetForTesting(long count) {
    t_chunkBudget = count < 0 ? -1 : count;
}

bool SharedNearestColorSearch::Init(const RGBQUAD* palette, uint32_t count) {
    if (count > 256) count = 256;
    // The budget is read once, from the thread that calls Init.
    m_chunkBudget = t_chunkBudget;
    try {
        m_palette.clear();
        for (uint32_t i = 0; i < count; ++i)
            m_palette.push_back(
                NearestCandidate{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue, uint8_t(i), 0});
        // No entries at all: the linear search answers 0 for every colour.
        if (m_palette.empty()) m_palette.push_back(NearestCandidate{0, 0, 0, 0, 0});
        const size_t cells = nearestcell::kCellCount;
        m_cells.reset(new std::atomic<const CellList*>[cells]);
        m_blocks.reset(new std::atomic<const uint8_t*>[cells]);
        m_uses.reset(new std::atomic<uint32_t>[cells]);
        for (size_t i = 0; i < cells; ++i) {
            m_cells[i].store(nullptr, std::memory_order_relaxed);
            m_blocks[i].store(nullptr, std::memory_order_relaxed);
            m_uses[i].store(0, std::memory_order_relaxed);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The whole palette by index (all near 0) is the linear search itself.
    CellList* full = NewList(m_palette.size());
    // Without even this list the search is unusable, so Init fails.
    if (!full) return false;
    for (size_t i = 0; i < m_palette.size(); ++i)
        full->Candidates()[i] = m_palette[i];
    m_fullPalette = full;
    return true;
}

void* SharedNearestColorSearch::Allocate(size_t bytes) {
    // Sizes are rounded up to a multiple of 8, so each block starts 8-byte aligned from its
    // chunk's start; 13 bytes take 16.
    bytes = (bytes + 7) & ~size_t(7);
    std::lock_guard<std::mutex> lock(m_arenaMutex);
    if (m_chunks.empty() || m_chunkSize - m_chunkUsed < bytes) {
        // After one failure no new chunk is tried, but requests that still fit in the last chunk
        // are served.
        if (m_exhausted) return nullptr;
        // A request above 64 KiB gets a chunk of its own size, and whatever the previous chunk had
        // left goes unused.
        const size_t size = bytes > kChunkBytes ? bytes : kChunkBytes;
        try {
            if (m_chunkBudget == 0) throw std::bad_alloc();
            std::unique_ptr<unsigned char[]> chunk(new unsigned char[size]);
            m_chunks.push_back(std::move(chunk));
            if (m_chunkBudget > 0) --m_chunkBudget;
        } catch (const std::bad_alloc&) {
            m_exhausted = true;
            ++m_failedChunks;
            return nullptr;
        }
        m_chunkSize = size;
        m_chunkUsed = 0;
    }
    void* p = m_chunks.back().get() + m_chunkUsed;
    m_chunkUsed += bytes;
    return p;
}

SharedNearestColorSearch::CellList* SharedNearestColorSearch::NewList(size_t count) {
    void* p = Allocate(sizeof(CellList) + count * sizeof(NearestCandidate));
    if (!p) return nullptr;
    // Room for count candidates follows the header in the same block.
    CellList* list = new (p) CellList;
    list->count = uint32_t(count);
    return list;
}

const SharedNearestColorSearch::CellList* SharedNearestColorSearch::BuildCell(uint32_t cell) {
    NearestCandidate kept[256];
    const size_t count = nearestcell::KeptCandidates(m_palette.data(), m_palette.size(), cell, kept);
    CellList* list = NewList(count);
    if (!list) {
        // The cell is searched over the whole palette from now on: the same answers, more slowly.
        const CellList* expected = nullptr;
        m_cells[cell].compare_exchange_strong(expected, m_fullPalette, std::memory_order_acq_rel,
                                              std::memory_order_acquire);
        // If another thread installed a list first, that list is used instead; either one gives
        // the same answers.
        return expected ? expected : m_fullPalette;
    }
    for (size_t i = 0; i < count; ++i)
        list->Candidates()[i] = kept[i];
    const CellList* expected = nullptr;
    if (m_cells[cell].compare_exchange_strong(expected, list, std::memory_order_acq_rel,
                                              std::memory_order_acquire))
        return list;
    // The losing list stays in the arena and is never reused.
    return expected; // another thread published the same list first
}

uint8_t SharedNearestColorSearch::FindInCell(uint32_t cell, uint8_t red, uint8_t green, uint8_t blue) {
    const CellList* list = m_cells[cell].load(std::memory_order_acquire);
    if (!list) list = BuildCell(cell);
    // Exactly one thread sees the count reach the threshold and stores the answers.
    if (m_uses[cell].fetch_add(1, std::memory_order_relaxed) + 1 == kMemoAfter) StoreCell(cell, *list);
    return nearestcell::SearchCandidates(list->Candidates(), list->count, red, green, blue);
}

void SharedNearestColorSearch::StoreCell(uint32_t cell, const CellList& list) {
    uint8_t* block = static_cast<uint8_t*>(Allocate(nearestcell::kCellColors));
    if (!block) return; // the cell keeps being searched
    for (uint32_t local = 0; local < nearestcell::kCellColors; ++local) {
        uint8_t r, g, b;
        nearestcell::CellColor(cell, local, r, g, b);
        block[local] = nearestcell::SearchCandidates(list.Candidates(), list.count, r, g, b);
    }
    // The release store publishes the block only after all its answers are written.
    m_blocks[cell].store(block, std::memory_order_release);
}
