/*
 * Gives each file its own cookie stream, whose writes reach Put under one mutex. Put prints the
 * head file's text at once and queues everyone else's. Finish moves the head past finished files
 * and replays each new head's queue in order.
 */
#include "ordered_output.h"

namespace qv {

OrderedOutput::OrderedOutput(size_t files) : m_waiting(files), m_finished(files, 0) {}

FILE* OrderedOutput::Open(size_t file, FILE* target) {
    auto* channel = new Channel{this, file, target};
    cookie_io_functions_t functions{};
    functions.write = &OrderedOutput::Write;
    functions.close = &OrderedOutput::Close;
    // From here the stream owns the Channel: Close deletes it when fclose runs.
    FILE* stream = fopencookie(channel, "w", functions);
    if (!stream) {
        delete channel;
        return nullptr;
    }
    // Unbuffered, so each stdio write reaches Put at once and the head file's output is not held
    // back.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

ssize_t OrderedOutput::Write(void* cookie, const char* data, size_t size) {
    auto* channel = static_cast<Channel*>(cookie);
    channel->owner->Put(channel->file, channel->target, std::string(data, size));
    return ssize_t(size);
}

int OrderedOutput::Close(void* cookie) {
    delete static_cast<Channel*>(cookie);
    return 0;
}

void OrderedOutput::Emit(FILE* target, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), target);
    std::fflush(target);
}

void OrderedOutput::Put(size_t file, FILE* target, std::string text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (file == m_head)
        Emit(target, text);
    else
        m_waiting[file].push_back({target, std::move(text)});
}

void OrderedOutput::Finish(size_t file) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished[file] = 1;
    // For example, with three files where file 1 finishes first: Finish(0) moves the head to 1 and
    // replays its queue, then moves to 2 and replays what file 2 has written so far.
    while (m_head < m_finished.size() && m_finished[m_head]) {
        ++m_head;
        // Past the last file there is no queue to replay.
        if (m_head == m_finished.size()) break;
        for (const Piece& piece : m_waiting[m_head])
            Emit(piece.target, piece.text);
        m_waiting[m_head].clear();
        m_waiting[m_head].shrink_to_fit();
    }
}

} // namespace qv
