#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wizard/batch_job.h"

// What the results page shows for the records of a run: one row per file with its sizes or the
// reason nothing was written, the summary line, and the totals and averages of the sizes on disk.
namespace qv {

// The page's texts by the wizard's string numbers.
const char* ResultsText(int id);
constexpr int kResultsColumns = 5;
// The column headers, left to right.
const std::array<const char*, kResultsColumns>& ResultsHeaders();

struct ResultsRow {
    bool encoded = false; // the green dot; every other outcome has the red one
    std::array<std::string, kResultsColumns> cells;
};

struct ResultsView {
    std::string summary;
    std::vector<ResultsRow> rows;
    std::string sourceTotal, outputTotal, sourceAverage, outputAverage;
};

using FileSizeFn = std::function<bool(const std::string& path, std::uint64_t& size)>;

// Sizes are read through `sizeOf` (the disk by default) when the view is built: a file not found
// has an empty cell and counts neither in a total nor in an average.
ResultsView BuildResultsView(const std::vector<CEncodeResult>& records, const FileSizeFn& sizeOf = {});

} // namespace qv
