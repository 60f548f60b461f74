#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "color_nearest.h"
#include "imaging/ximage.h"

// The fast exact nearest-colour search of NearestColourSearch, for many threads at once.
//
// Every answer is the exact nearest entry, whoever computes it, so the threads may share one
// memo: a cell's candidate list and its stored answers are built by whichever thread needs them
// first, in memory that is never moved, and published with a release store; a thread that
// finds nothing published yet searches on its own (two threads building the same cell at once
// make the same list, and one of them is kept).
class SharedNearestColorSearch {
public:
    // False when the tables cannot be allocated; the search is then unusable.
    bool Init(const RGBQUAD* palette, uint32_t count);

    // Chunk allocations that failed: at most one per search, since a failure is remembered.
    size_t FailedChunks() {
        std::lock_guard<std::mutex> lock(m_arenaMutex);
        return m_failedChunks;
    }

    uint8_t Find(uint8_t red, uint8_t green, uint8_t blue) {
        const uint32_t cell = nearestcell::CellOf(red, green, blue);
        if (const uint8_t* block = m_blocks[cell].load(std::memory_order_acquire))
            return block[nearestcell::LocalOf(red, green, blue)];
        return FindInCell(cell, red, green, blue);
    }

private:
    // A cell's candidates, `count` of them right behind the count.
    struct CellList {
        uint32_t count;
        NearestCandidate* Candidates() { return reinterpret_cast<NearestCandidate*>(this + 1); }
        const NearestCandidate* Candidates() const {
            return reinterpret_cast<const NearestCandidate*>(this + 1);
        }
    };
    // A cell searched as often as it has colours gets its answers stored.
    static constexpr uint32_t kMemoAfter = nearestcell::kCellColors;

    uint8_t FindInCell(uint32_t cell, uint8_t red, uint8_t green, uint8_t blue);
    const CellList* BuildCell(uint32_t cell);
    void StoreCell(uint32_t cell, const CellList& list);
    // Memory that stays where it is until the search ends; null when none can be had.
    void* Allocate(size_t bytes);
    CellList* NewList(size_t count);

    std::vector<NearestCandidate> m_palette;
    const CellList* m_fullPalette = nullptr; // for a cell whose own list cannot be stored
    std::unique_ptr<std::atomic<const CellList*>[]> m_cells;
    std::unique_ptr<std::atomic<const uint8_t*>[]> m_blocks;
    std::unique_ptr<std::atomic<uint32_t>[]> m_uses;

    std::mutex m_arenaMutex;
    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
    size_t m_chunkUsed = 0, m_chunkSize = 0;
    // Set by the first chunk that cannot be had: the heap is not asked again during this search,
    // which would otherwise cost a failing system call at every lookup of an unstored cell.
    bool m_exhausted = false;
    size_t m_failedChunks = 0;
    long m_chunkBudget = -1; // chunks the testing hook still lets through; negative: no hook
};

// Test hook: lets the next `count` arena chunks of searches initialised afterwards on the calling
// thread be allocated and makes every later one fail, so that the out-of-memory road can be
// exercised. A negative count switches the hook off (the default).
void SetNearestChunkBudgetForTesting(long count);
