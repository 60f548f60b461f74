/*
 * Implements the budget checks. Each one compares a decode's output or work against a fixed
 * allowance plus a share for every input byte, and a test override can replace the fixed part.
 */
#include "decode_budget.h"

#include <atomic>

#include "imaging/jpeg_budget.h"

namespace decodebudget {

namespace {

std::atomic<uint64_t> g_testAllowance{0};

uint64_t Allowance(uint64_t normal) {
    const uint64_t test = g_testAllowance.load(std::memory_order_relaxed);
    // Zero in the override means none is set, so the normal allowance applies.
    return test ? test : normal;
}

uint64_t PerByte(int64_t inputBytes, uint64_t each) {
    // Unknown (-1) or empty input earns no per-byte share.
    return inputBytes > 0 ? uint64_t(inputBytes) * each : 0;
}

} // namespace

int64_t BytesLeft(CxStream& stream) {
    const long size = stream.Size(), at = stream.Tell();
    return size >= 0 && at >= 0 && size >= at ? int64_t(size - at) : -1;
}

bool Covered(uint64_t work, int64_t inputBytes) {
    return work <= Allowance(kAllowance) + PerByte(inputBytes, kPerInputByte);
}

bool CodingCanGive(uint64_t output, int64_t inputBytes, uint64_t perByte) {
    if (inputBytes < 0) return output <= Allowance(kAllowance);
    return output <= kCodingSlack + PerByte(inputBytes, perByte);
}

bool RunsCanGive(uint64_t output, uint64_t inputBytes, uint64_t perPacket, uint64_t packetBytes) {
    // The packets needed are output divided by perPacket, rounded up. For example, 300 Targa
    // pixels at 128 a packet need 3 packets, so 3*packetBytes input bytes.
    return inputBytes >= (output + perPacket - 1) / perPacket * packetBytes;
}

bool SamplesCovered(uint64_t samples, int64_t inputBytes) {
    return samples <= Allowance(kSampleAllowance) + PerByte(inputBytes, kSamplesPerInputByte);
}

bool JpegWorkCovered(uint64_t work, int64_t inputBytes) {
    return work <= Allowance(kJpegWorkAllowance) + PerByte(inputBytes, kJpegWorkPerByte);
}

void SetAllowanceForTesting(uint64_t allowance) {
    g_testAllowance.store(allowance, std::memory_order_relaxed);
}

} // namespace decodebudget
