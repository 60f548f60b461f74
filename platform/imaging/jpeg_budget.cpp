#include "imaging/jpeg_budget.h"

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

// libjpeg calls the monitor before each step of input, so a scan is charged right after its header
// has been read, before any of its data is decoded.
void ChargeWork(j_common_ptr common) {
    if (!common->is_decompressor) return;
    auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto& budget = *reinterpret_cast<JpegWorkBudget*>(cinfo->progress);
    if (cinfo->input_scan_number > kMaxJpegScans) Refuse(budget, "JPEG: more than 100 scans");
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

} // namespace

void UseJpegWorkBudget(j_decompress_ptr cinfo, JpegWorkBudget& budget, JpegErrorManager& err,
                       int64_t inputBytes) {
    budget = JpegWorkBudget{};
    budget.pub.progress_monitor = ChargeWork;
    budget.err = &err;
    budget.allowed = kJpegWorkAllowance + (inputBytes > 0 ? uint64_t(inputBytes) * kJpegWorkPerByte : 0);
    cinfo->progress = &budget.pub;
}
