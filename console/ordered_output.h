#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// The lines of files converted at once, in the order of the files: each file writes into streams
// of its own, and what the earliest unfinished file writes goes out at once, so its lines appear
// as it works; a later file's lines wait until every file before it has finished.
class OrderedOutput {
public:
    explicit OrderedOutput(size_t files);
    OrderedOutput(const OrderedOutput&) = delete;
    OrderedOutput& operator=(const OrderedOutput&) = delete;

    // A stream of file `file` that writes onto `target`, unbuffered; the caller closes it with
    // fclose before Finish. Null when the system cannot make one.
    FILE* Open(size_t file, FILE* target);
    // Every earlier file has been finished, or will be before this one's lines are needed.
    void Finish(size_t file);

private:
    struct Piece {
        FILE* target;
        std::string text;
    };
    struct Channel {
        OrderedOutput* owner;
        size_t file;
        FILE* target;
    };
    static ssize_t Write(void* cookie, const char* data, size_t size);
    static int Close(void* cookie);
    void Put(size_t file, FILE* target, std::string text);
    static void Emit(FILE* target, const std::string& text);

    std::mutex m_mutex;
    size_t m_head = 0; // the earliest unfinished file: its pieces go out at once
    std::vector<std::vector<Piece>> m_waiting;
    std::vector<char> m_finished;
};

} // namespace qv
