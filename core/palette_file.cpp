#include "core/palette_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "atomic_save.h"

namespace qv {

namespace {

constexpr size_t kRiffHeaderBytes = 24; // "RIFF", length, "PAL data", chunk length, version, count
constexpr uint16_t kRiffPaletteVersion = 0x0300;

bool IsLineBlank(uint8_t c) {
    return c == ' ' || c == '\t';
}

bool IsSeparator(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

PaletteReadResult Failure(PaletteReadStatus status) {
    PaletteReadResult result;
    result.status = status;
    return result;
}

PaletteReadResult ParseRiff(const uint8_t* data, size_t size) {
    if (size < kRiffHeaderBytes) return Failure(PaletteReadStatus::UnknownContents);
    const int count = ReadU16(data + 22);
    if (count > kPaletteFileMaxColors) return Failure(PaletteReadStatus::TooManyColors);
    if (size - kRiffHeaderBytes < size_t(count) * 4) return Failure(PaletteReadStatus::UnknownContents);
    PaletteReadResult result;
    result.status = PaletteReadStatus::Ok;
    result.count = count;
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = data + kRiffHeaderBytes + 4 * size_t(i);
        result.colors[size_t(i)] = RGBQUAD{entry[2], entry[1], entry[0], entry[3]};
    }
    return result;
}

// The text after the magic is read as lines: the rest of the magic line, the version line and the
// count line, then the colour numbers as one stream of tokens, so that a colour may be split over
// lines and Windows line ends read as Unix ones.
PaletteReadResult ParseJasc(const uint8_t* data, size_t size) {
    size_t at = 0;
    for (int line = 0; line < 2; ++line) {
        const void* feed = std::memchr(data + at, '\n', size - at);
        if (!feed) return Failure(PaletteReadStatus::UnknownContents); // no count line
        at = size_t(static_cast<const uint8_t*>(feed) - data) + 1;
    }
    while (at < size && IsLineBlank(data[at]))
        ++at;
    if (at == size || data[at] < '0' || data[at] > '9') return Failure(PaletteReadStatus::UnknownContents);
    int count = 0;
    for (; at < size && data[at] >= '0' && data[at] <= '9'; ++at)
        count = std::min(count * 10 + (data[at] - '0'), kPaletteFileMaxColors + 1);
    if (count > kPaletteFileMaxColors) return Failure(PaletteReadStatus::TooManyColors);
    // The rest of the count line is not part of the colours.
    while (at < size && data[at] != '\n')
        ++at;

    PaletteReadResult result;
    const int numbers = 3 * count;
    for (int n = 0; n < numbers; ++n) {
        while (at < size && IsSeparator(data[at]))
            ++at;
        if (at == size) return Failure(PaletteReadStatus::UnknownContents); // fewer colours than declared
        // As the C library reads a decimal number (an optional sign, the leading digits), of which
        // the low eight bits are kept.
        bool negative = false;
        if (data[at] == '+' || data[at] == '-') negative = data[at++] == '-';
        unsigned value = 0;
        for (; at < size && data[at] >= '0' && data[at] <= '9'; ++at)
            value = (value * 10 + unsigned(data[at] - '0')) & 0xFF;
        while (at < size && !IsSeparator(data[at]))
            ++at;
        const uint8_t byte = uint8_t(negative ? (256 - value) & 0xFF : value);
        RGBQUAD& entry = result.colors[size_t(n / 3)];
        switch (n % 3) {
        case 0:
            entry.rgbRed = byte;
            break;
        case 1:
            entry.rgbGreen = byte;
            break;
        default:
            entry.rgbBlue = byte;
            break;
        }
    }
    result.status = PaletteReadStatus::Ok;
    result.count = count;
    return result;
}

} // namespace

PaletteReadResult ParsePaletteFile(const uint8_t* data, size_t size) {
    if (!data || size < 4) return Failure(PaletteReadStatus::UnknownContents);
    if (std::memcmp(data, "JASC", 4) == 0) return ParseJasc(data, size);
    if (std::memcmp(data, "RIFF", 4) == 0) return ParseRiff(data, size);
    return Failure(PaletteReadStatus::UnknownContents);
}

PaletteReadResult ReadPaletteFile(const std::string& path) {
    // Opened without waiting, so that a pipe or a device refuses at once instead of holding the
    // program until someone writes to it; only a regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failure(PaletteReadStatus::CannotOpen);
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Failure(PaletteReadStatus::CannotOpen);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return Failure(PaletteReadStatus::CannotOpen);
    }
    std::vector<uint8_t> bytes(kPaletteFileMaxBytes);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return Failure(PaletteReadStatus::CannotOpen);
    return ParsePaletteFile(bytes.data(), got);
}

const char* PaletteReadMessage(PaletteReadStatus status) {
    switch (status) {
    case PaletteReadStatus::TooManyColors:
        return "Too much colors!";
    case PaletteReadStatus::UnknownContents:
        return "Unknown contents!";
    default:
        return "";
    }
}

std::vector<uint8_t> RiffPaletteBytes(const RGBQUAD* colors, int count) {
    const uint32_t n = colors ? uint32_t(std::clamp(count, 0, kPaletteFileMaxColors)) : 0;
    std::vector<uint8_t> out;
    out.reserve(28 + 4 * n);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 4 * n + 20);
    out.insert(out.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
    PutU32(out, 4 * n + 8);
    PutU16(out, kRiffPaletteVersion);
    PutU16(out, n);
    for (uint32_t i = 0; i < n; ++i)
        out.insert(out.end(),
                   {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, colors[i].rgbReserved});
    PutU32(out, 0);
    return out;
}

bool WritePaletteFile(const std::string& path, const RGBQUAD* colors, int count) {
    const std::vector<uint8_t> bytes = RiffPaletteBytes(colors, count);
    std::string reason;
    bool writeFailed = false;
    return WriteFileAtomically(
        path.c_str(),
        [&](FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); }, reason,
        writeFailed);
}

} // namespace qv
