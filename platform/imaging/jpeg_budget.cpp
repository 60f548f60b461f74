#include "imaging/jpeg_budget.h"

#include <algorithm>
#include <cstdio>

namespace {

// Every real progression stays well below this (libjpeg's own has 6 to 18 scans, scan-optimising
// encoders a few dozen).
constexpr int kMaxJpegScans = 100;

// Measured on libjpeg-turbo: a block in a scan costs about as much as 20 of its coefficients, and
// the output pass (inverse transform, colour conversion, the copy out) about 70 per block.
constexpr uint64_t kWorkPerBlockInScan = 20;
constexpr uint64_t kWorkPerBlockOutput = 70;

uint64_t BlocksOf(const jpeg_component_info& component) {
    return uint64_t(component.width_in_blocks) * component.height_in_blocks;
}

[[noreturn]] void Refuse(JpegWorkBudget& budget, const char* text) {
    std::snprintf(budget.err->message, 256, "%s", text);
    std::longjmp(budget.err->recovery, 1);
}

// A Huffman-coded sequential scan spends at least two bits of its data on every block (a DC
// difference and an end of block), and running out of data is an error: its work, the output
// included, is in proportion to the file whatever the picture. Progressive scans can cover
// thousands of blocks with one end-of-band run, and arithmetic coding a block with a fraction of
// a bit, so theirs is charged.
bool PaidByItsData(bool progressive, bool arithmetic) {
    return !progressive && !arithmetic;
}

// The frames of such scans: baseline and extended sequential, Huffman-coded.
bool HuffmanSequentialFrame(uint8_t marker) {
    return marker == 0xC0 || marker == 0xC1;
}

// libjpeg calls the monitor before each step of input, so a scan is charged right after its header
// has been read, before any of its data is decoded.
void ChargeWork(j_common_ptr common) {
    if (!common->is_decompressor) return;
    auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto& budget = *reinterpret_cast<JpegWorkBudget*>(cinfo->progress);
    if (cinfo->input_scan_number > kMaxJpegScans) Refuse(budget, "JPEG: more than 100 scans");
    if (PaidByItsData(cinfo->progressive_mode, cinfo->arith_code)) return;
    if (cinfo->input_scan_number <= budget.chargedScans || cinfo->comps_in_scan <= 0) return;
    if (budget.chargedScans == 0)
        for (int c = 0; c < cinfo->num_components; ++c)
            budget.spent += BlocksOf(cinfo->comp_info[c]) * kWorkPerBlockOutput;
    budget.chargedScans = cinfo->input_scan_number;
    const uint64_t coefficients = cinfo->Se >= cinfo->Ss ? uint64_t(cinfo->Se - cinfo->Ss + 1) : 1;
    for (int c = 0; c < cinfo->comps_in_scan && c < MAX_COMPS_IN_SCAN; ++c)
        if (const jpeg_component_info* component = cinfo->cur_comp_info[c])
            budget.spent += BlocksOf(*component) * (kWorkPerBlockInScan + coefficients);
    if (budget.spent > budget.allowed)
        Refuse(budget, "JPEG: more decoding work than the file's data can need");
}

struct FrameComponent {
    int id;
    uint64_t blocks;
};

uint32_t Be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

} // namespace

uint64_t JpegStreamWork(const uint8_t* bytes, size_t size) {
    FrameComponent components[4 * MAX_COMPONENTS] = {};
    int componentCount = 0;
    uint64_t work = 0;
    size_t p = 0;
    while (p + 1 < size) {
        if (bytes[p] != 0xFF) {
            ++p; // entropy-coded data, or padding
            continue;
        }
        const uint8_t marker = bytes[p + 1];
        p += 2;
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
            if (marker == 0xFF) --p; // fill bytes before a marker
            continue;
        }
        if (marker == 0xD9 || p + 2 > size) break;
        const uint32_t length = Be16(bytes + p);
        if (length < 2 || p + length > size) break;
        const uint8_t* segment = bytes + p + 2;
        const uint32_t body = length - 2;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && HuffmanSequentialFrame(marker)) {
            componentCount = 0; // its scans cost nothing beyond their data
        } else if (frame && body >= 6) {
            const uint64_t height = Be16(segment + 1), width = Be16(segment + 3);
            const int count = segment[5];
            if (body < 6u + 3u * unsigned(count)) break;
            int maxH = 1, maxV = 1;
            for (int c = 0; c < count; ++c) {
                maxH = std::max(maxH, segment[7 + 3 * c] >> 4);
                maxV = std::max(maxV, segment[7 + 3 * c] & 15);
            }
            componentCount = 0;
            for (int c = 0; c < count && componentCount < int(sizeof(components) / sizeof(components[0]));
                 ++c) {
                const uint64_t h = std::max(1, segment[7 + 3 * c] >> 4),
                               v = std::max(1, segment[7 + 3 * c] & 15);
                const uint64_t columns = (width * h + uint64_t(maxH) - 1) / uint64_t(maxH);
                const uint64_t rows = (height * v + uint64_t(maxV) - 1) / uint64_t(maxV);
                const uint64_t blocks = ((columns + 7) / 8) * ((rows + 7) / 8);
                components[componentCount++] = FrameComponent{segment[6 + 3 * c], blocks};
                work += blocks * kWorkPerBlockOutput;
            }
        } else if (marker == 0xDA && body >= 1) {
            const int count = segment[0];
            if (body < 1u + 2u * unsigned(count) + 3u) break;
            const int ss = segment[1 + 2 * count], se = segment[2 + 2 * count];
            const uint64_t coefficients = se >= ss ? uint64_t(se - ss + 1) : 1;
            for (int c = 0; c < count; ++c)
                for (int f = 0; f < componentCount; ++f)
                    if (components[f].id == segment[1 + 2 * c])
                        work += components[f].blocks * (kWorkPerBlockInScan + coefficients);
        }
        p += length;
    }
    return work;
}

void UseJpegWorkBudget(j_decompress_ptr cinfo, JpegWorkBudget& budget, JpegErrorManager& err,
                       int64_t inputBytes) {
    budget = JpegWorkBudget{};
    budget.pub.progress_monitor = ChargeWork;
    budget.err = &err;
    budget.allowed = kJpegWorkAllowance + (inputBytes > 0 ? uint64_t(inputBytes) * kJpegWorkPerByte : 0);
    cinfo->progress = &budget.pub;
}
