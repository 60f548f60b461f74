#pragma once

#include <string>
#include <vector>

namespace qvtest {

// Splits fuzz bytes into program arguments at NUL bytes: the first part is argv[0].
inline std::vector<std::string> ArgumentsFromBytes(const std::string& text) {
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\0') {
            args.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

} // namespace qvtest
