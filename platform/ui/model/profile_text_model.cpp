#include "ui/profile_text_model.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qv {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Valid UTF-8 without control characters other than the tab.
bool IsCleanText(const std::string& line) {
    size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > line.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(line[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's end.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A name as wxFileConfig reads it from the raw text: trailing blanks go, a backslash takes the
// next character as it is. Empty when the name is none the program could have written: one with
// other than printable ASCII, a path separator, or wx's mark of a read-only value in front.
std::string NameOf(std::string raw) {
    while (!raw.empty() && IsBlank(raw.back()))
        raw.pop_back();
    std::string name;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && ++i == raw.size()) break;
        const char c = raw[i];
        if (c < 0x20 || c > 0x7E || c == '/') return "";
        name += c;
    }
    if (!name.empty() && name[0] == '!') return "";
    return name;
}

// wx compares group and value names without case.
std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

struct Line {
    std::string group;  // the folded name of the group the line belongs to
    std::string header; // the group's header as it stood in the file
    std::string text;   // the "name=value" line
    bool kept = true;
};

// The header "[name]" at the start of `line` (blanks already gone) and its folded name, or false
// when the line is no clean header: a closing bracket, then nothing but blanks or a comment.
bool ParseHeader(const std::string& line, std::string& header, std::string& group) {
    size_t end = 1;
    while (end < line.size() && line[end] != ']') {
        if (line[end] == '\\') ++end;
        ++end;
    }
    if (end >= line.size()) return false;
    const std::string name = NameOf(line.substr(1, end - 1));
    if (name.empty()) return false;
    for (size_t i = end + 1; i < line.size(); ++i) {
        if (line[i] == '#' || line[i] == ';') break;
        if (!IsBlank(line[i])) return false;
    }
    header = line.substr(0, end + 1);
    group = Folded(name);
    return true;
}

// The folded name of the value line `line` (blanks already gone), or empty when it is none.
std::string ValueNameOf(const std::string& line) {
    size_t end = 0;
    while (end < line.size() && line[end] != '=') {
        if (line[end] == '\\') ++end;
        ++end;
    }
    if (end >= line.size()) return "";
    return Folded(NameOf(line.substr(0, end)));
}

} // namespace

std::string CleanProfileText(const std::string& text, bool cut) {
    std::vector<Line> lines;
    std::map<std::pair<std::string, std::string>, size_t> latest;
    std::string group, header;
    // Values after a broken header would land in the group before it: they are left out.
    bool brokenGroup = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (cut) break;
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        line.erase(0, first);
        if (line.empty() || line[0] == '#' || line[0] == ';' || !IsCleanText(line)) continue;
        if (line[0] == '[') {
            brokenGroup = !ParseHeader(line, header, group);
            continue;
        }
        if (brokenGroup) continue;
        const std::string name = ValueNameOf(line);
        if (name.empty()) continue;
        auto [at, fresh] = latest.try_emplace({group, name}, lines.size());
        if (!fresh) {
            lines[at->second].kept = false;
            at->second = lines.size();
        } else if (latest.size() > kProfileValueLimit) {
            latest.erase(at);
            break;
        }
        lines.push_back({group, header, line});
    }
    std::string clean;
    const std::string* written = nullptr;
    for (const Line& line : lines) {
        if (!line.kept) continue;
        if (!written || *written != line.group) {
            if (!line.header.empty()) clean += line.header + "\n";
            written = &line.group;
        }
        clean += line.text + "\n";
    }
    return clean;
}

std::string ReadCleanProfile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "";
    std::string text(kProfileReadLimit + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    const bool cut = got > kProfileReadLimit;
    text.resize(cut ? kProfileReadLimit : got);
    return CleanProfileText(text, cut);
}

} // namespace qv
