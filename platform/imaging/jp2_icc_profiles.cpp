#include "jp2_icc_profiles.h"

#include <cstring>

#include "cmyk_srgb.h"

namespace {

// Profiles beyond this are not read (press profiles take a few megabytes at most).
constexpr uint64_t kMaxProfileBytes = uint64_t(64) << 20;
// Colour specification methods whose box holds an ICC profile: restricted (JP2) and any (JPX).
constexpr uint8_t kRestrictedIcc = 2, kAnyIcc = 3;

struct Box {
    char type[4];
    uint64_t contents; // offset of the contents
    uint64_t end;      // offset after the box
};

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The box at `at`, which must end by `limit`.
bool ReadBox(CxStream& stream, uint64_t at, uint64_t limit, Box& box) {
    uint8_t head[16];
    if (at + 8 > limit || !stream.Seek(long(at), SEEK_SET) || stream.Read(head, 1, 8) != 8) return false;
    std::memcpy(box.type, head + 4, 4);
    uint64_t length = Be32(head), headLength = 8;
    if (length == 1) {
        if (at + 16 > limit || stream.Read(head + 8, 1, 8) != 8) return false;
        length = uint64_t(Be32(head + 8)) << 32 | Be32(head + 12);
        headLength = 16;
    } else if (length == 0) {
        length = limit - at; // the last box runs to the end
    }
    if (length < headLength || length > limit - at) return false;
    box.contents = at + headLength;
    box.end = at + length;
    return true;
}

// The first box of `type` among the boxes from `from` to `limit`.
bool FindBox(CxStream& stream, uint64_t from, uint64_t limit, const char* type, Box& found) {
    for (uint64_t at = from; at < limit; at = found.end) {
        if (!ReadBox(stream, at, limit, found)) return false;
        if (std::memcmp(found.type, type, 4) == 0) return true;
    }
    return false;
}

} // namespace

std::vector<uint8_t> Jp2CmykProfile(CxStream& stream, long start) {
    const long size = stream.Size();
    if (start < 0 || size <= start) return {};
    const uint64_t fileEnd = uint64_t(size);
    Box header{};
    if (!FindBox(stream, uint64_t(start), fileEnd, "jp2h", header)) return {};
    Box colour{};
    for (uint64_t at = header.contents; at < header.end; at = colour.end) {
        if (!ReadBox(stream, at, header.end, colour)) return {};
        if (std::memcmp(colour.type, "colr", 4) != 0 || colour.end - colour.contents < 3) continue;
        uint8_t method = 0;
        if (!stream.Seek(long(colour.contents), SEEK_SET) || stream.Read(&method, 1, 1) != 1) return {};
        const uint64_t profileBytes = colour.end - colour.contents - 3;
        if ((method != kRestrictedIcc && method != kAnyIcc) || profileBytes > kMaxProfileBytes) continue;
        std::vector<uint8_t> profile(static_cast<size_t>(profileBytes));
        if (!stream.Seek(long(colour.contents + 3), SEEK_SET) ||
            stream.Read(profile.data(), 1, profile.size()) != profile.size())
            return {};
        if (IsCmykProfile(profile)) return profile;
    }
    return {};
}
