#include "wizard/file_size_text.h"

#include <sys/stat.h>

#include <cstdio>
#include <limits>

#include "core/group_digits.h"

namespace qv {

namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;

// Every number shown is below 2^21, so it fits any text of digits.
std::string Decimal(std::uint64_t n) {
    return std::to_string(n);
}

std::string Grouped(std::uint64_t n) {
    // The grouping buffer is shared; copy it at once.
    return std::string(GroupDigits(Decimal(n).c_str()));
}

// The digits of `number`, with or without a comma before every group of three counted from the
// right; nothing for anything else or for a number too large to matter.
std::optional<std::uint64_t> ReadNumber(const std::string& number) {
    if (number.empty()) return std::nullopt;
    if (number[0] == '0' && number.size() > 1) return std::nullopt; // no leading zeros
    const bool grouped = number.find(',') != std::string::npos;
    std::uint64_t value = 0;
    int digits = 0;
    for (size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        const size_t fromRight = number.size() - i; // characters from here to the end
        if (grouped && fromRight % 4 == 0) {
            if (c != ',' || i == 0) return std::nullopt;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (++digits > 12) return std::nullopt; // far beyond every number the texts show
        value = value * 10 + std::uint64_t(c - '0');
    }
    return value;
}

} // namespace

bool GetFileSizeByPath(const std::string& path, std::uint64_t& size) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return false;
    size = S_ISREG(status.st_mode) ? std::uint64_t(status.st_size) : 0;
    return true;
}

std::string FormatFileSize(std::uint64_t size) {
    if (size < kKiB) return Decimal(size) + " bytes";
    if (size < kMiB) return Decimal(size / kKiB + 1) + " KB";
    if (size < kGiB) return Decimal(size / kMiB) + " MB";
    return std::string();
}

std::string FormatFileSizeGrouped(std::uint64_t size) {
    if (size < kMiB) return Grouped(size) + " bytes";
    if (size < kGiB) return Grouped(size / kKiB + 1) + " KB";
    return std::string();
}

std::optional<FileSizeRange> ParseFileSizeText(const std::string& text) {
    if (text.empty()) return FileSizeRange{kGiB, std::numeric_limits<std::uint64_t>::max()};
    const size_t space = text.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const std::optional<std::uint64_t> n = ReadNumber(text.substr(0, space));
    if (!n) return std::nullopt;
    const std::string unit = text.substr(space + 1);
    if (unit == "bytes" && *n < kMiB) return FileSizeRange{*n, *n};
    // "N KB" counts whole kibibytes plus one, from 1 KiB (2 KB) up to just below 1 GiB.
    if (unit == "KB" && *n >= 2 && *n <= kMiB) return FileSizeRange{(*n - 1) * kKiB, *n * kKiB - 1};
    if (unit == "MB" && *n >= 1 && *n < kKiB) return FileSizeRange{*n * kMiB, (*n + 1) * kMiB - 1};
    return std::nullopt;
}

} // namespace qv
