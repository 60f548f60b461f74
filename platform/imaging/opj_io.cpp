/*
 * Connects OpenJPEG's callback streams and messages to the kit. The source reads a window of a
 * CxStream from start to end, and the library's offsets count from start. The sink writes into a
 * vector that grows as writes reach past its size, up to INT32_MAX bytes. Each stream keeps only a
 * pointer to its OpjStreamSource or OpjMemorySink, with no function to free it, so that object
 * must outlive the opj_stream_t.
 */
#include "opj_io.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Once one error is kept, later ones return early. A text such as "bad marker\n" is stored as
// "JPEG 2000: bad marker".
void KeepFirstError(const char* text, void* user) {
    auto* messages = static_cast<OpjMessages*>(user);
    if (!messages || !text || !messages->error.empty()) return;
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    messages->error = "JPEG 2000: " + line;
}

void IgnoreMessage(const char*, void*) {}

// ---- source -------------------------------------------------------------------------------

OPJ_SIZE_T SourceRead(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* src = static_cast<OpjStreamSource*>(user);
    const size_t got = n ? src->stream->Read(buffer, 1, n) : 0;
    // OpenJPEG reads (OPJ_SIZE_T)-1 as the end of the stream, so a read that gets nothing, at the
    // end or on failure, is reported that way rather than as 0.
    return got ? OPJ_SIZE_T(got) : OPJ_SIZE_T(-1);
}

OPJ_OFF_T SourceSkip(OPJ_OFF_T n, void* user) {
    auto* src = static_cast<OpjStreamSource*>(user);
    const long here = src->stream->Tell();
    if (here < 0) return -1;
    // Skipping past the end stops at the end, so a lying length cannot move us anywhere odd.
    const int64_t target = std::min<int64_t>(std::max<int64_t>(int64_t(here) + n, src->start), src->end);
    if (!src->stream->Seek(long(target), SEEK_SET)) return -1;
    // Returns the distance actually moved, which the clamp can shorten: from 100 with end 150, a
    // skip of 80 lands on 150 and returns 50. Backward skips stop at start.
    return OPJ_OFF_T(target - here);
}

OPJ_BOOL SourceSeek(OPJ_OFF_T position, void* user) {
    auto* src = static_cast<OpjStreamSource*>(user);
    // Positions count from start; the window's length itself is allowed and lands on its end.
    if (position < 0 || position > int64_t(src->end - src->start)) return OPJ_FALSE;
    return src->stream->Seek(long(src->start + position), SEEK_SET) ? OPJ_TRUE : OPJ_FALSE;
}

// ---- sink ----------------------------------------------------------------------------------

OPJ_SIZE_T SinkWrite(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* sink = static_cast<OpjMemorySink*>(user);
    const uint64_t end = sink->position + n;
    if (end > uint64_t(INT32_MAX)) {
        sink->failed = true;
        return OPJ_SIZE_T(-1);
    }
    try {
        // resize fills any gap left by an earlier skip or seek with zeros.
        if (end > sink->bytes.size()) sink->bytes.resize(size_t(end));
    } catch (const std::bad_alloc&) {
        sink->failed = true;
        return OPJ_SIZE_T(-1);
    }
    std::memcpy(sink->bytes.data() + sink->position, buffer, n);
    sink->position = end;
    return n;
}

OPJ_OFF_T SinkSkip(OPJ_OFF_T n, void* user) {
    auto* sink = static_cast<OpjMemorySink*>(user);
    // A skip only moves the position, within 0 .. INT32_MAX; the bytes passed over exist only once
    // a later write reaches beyond them.
    const int64_t target = int64_t(sink->position) + n;
    if (target < 0 || target > INT32_MAX) return -1;
    sink->position = uint64_t(target);
    return n;
}

OPJ_BOOL SinkSeek(OPJ_OFF_T position, void* user) {
    auto* sink = static_cast<OpjMemorySink*>(user);
    if (position < 0 || position > INT32_MAX) return OPJ_FALSE;
    sink->position = uint64_t(position);
    return OPJ_TRUE;
}

} // namespace

void CaptureOpjMessages(opj_codec_t* codec, OpjMessages& messages) {
    opj_set_error_handler(codec, KeepFirstError, &messages);
    opj_set_warning_handler(codec, IgnoreMessage, &messages);
    opj_set_info_handler(codec, IgnoreMessage, &messages);
}

opj_stream_t* MakeOpjSourceStream(OpjStreamSource& source) {
    opj_stream_t* s = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    if (!s) return nullptr;
    opj_stream_set_user_data(s, &source, nullptr);
    opj_stream_set_user_data_length(s, OPJ_UINT64(source.end - source.start));
    opj_stream_set_read_function(s, SourceRead);
    opj_stream_set_skip_function(s, SourceSkip);
    opj_stream_set_seek_function(s, SourceSeek);
    return s;
}

opj_stream_t* MakeOpjSinkStream(OpjMemorySink& sink) {
    opj_stream_t* s = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    if (!s) return nullptr;
    opj_stream_set_user_data(s, &sink, nullptr);
    opj_stream_set_write_function(s, SinkWrite);
    opj_stream_set_skip_function(s, SinkSkip);
    opj_stream_set_seek_function(s, SinkSeek);
    return s;
}
