#pragma once

#include <cstdint>
#include <optional>
#include <string>

// File sizes as the wizard's lists show them, and those texts read back. Sizes are 64-bit byte
// counts; the texts keep their short forms up to 1 GiB and stay empty from there on.
namespace qv {

// The size of the file at `path` in bytes (0 for something that is not a regular file, such as a
// folder). False when nothing is found at the path; `size` is then left as it was.
bool GetFileSizeByPath(const std::string& path, std::uint64_t& size);

// The short text of a list cell: "1023 bytes" below 1 KiB; "N KB" with the whole kibibytes plus
// one below 1 MiB (so 1024 bytes give "2 KB"); "N MB" with the whole mebibytes below 1 GiB; the
// empty text from 1 GiB on.
std::string FormatFileSize(std::uint64_t size);

// The text of totals and averages, its number grouped by commas: "123,456 bytes" below 1 MiB;
// "N KB" with the whole kibibytes plus one below 1 GiB ("1,025 KB" for 1 MiB); the empty text
// from 1 GiB on.
std::string FormatFileSizeGrouped(std::uint64_t size);

// The byte counts a size text stands for, both ends included.
struct FileSizeRange {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const FileSizeRange& o) const { return low == o.low && high == o.high; }
};

// Reads a text that FormatFileSize or FormatFileSizeGrouped gives (digits with or without commas
// between groups of three, one space, "bytes", "KB" or "MB") back into the sizes it stands for;
// the empty text stands for 1 GiB and more. Nothing for any other text.
std::optional<FileSizeRange> ParseFileSizeText(const std::string& text);

} // namespace qv
