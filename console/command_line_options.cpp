/*
 * Turns a command line, given either as one text or as the argument vector, into a map from option
 * name to value. Parse and ParseArguments both clear the map and hand each name and value to
 * Store, which folds the name through Key and keeps only the first occurrence. Lookups fold the
 * asked name the same way, so "/IN" and "in" meet unless the options are case-sensitive.
 */
#include "command_line_options.h"

#include <cctype>

#include "command_line.h"

namespace qv {

CCommandLineOptions::CCommandLineOptions(const char* line, bool caseSensitive)
    : m_caseSensitive(caseSensitive) {
    if (line) Parse(line);
}

std::string CCommandLineOptions::Key(std::string name) const {
    if (!m_caseSensitive)
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void CCommandLineOptions::Store(const std::string& name, const std::string& value) {
    if (name.empty()) return;
    // emplace leaves an existing entry untouched, so a later "/q:50" after "/q:80" is dropped.
    m_options.emplace(Key(name), value); // keeps the first occurrence
}

void CCommandLineOptions::Parse(const char* line) {
    if (!line) return;
    m_line = line;
    m_options.clear();
    const std::string& text = m_line;
    const size_t length = text.size();
    size_t pos = 0;
    // Example: prog /in:"a b.png" /q:80 yields in = "a b.png" and q = "80"; pos = valueEnd + 1
    // steps past the closing quote.
    while (pos < length) {
        // Everything up to the next switch character is skipped, the program name included.
        const size_t mark = text.find_first_of("-/", pos);
        if (mark == std::string::npos) return;
        const size_t nameStart = mark + 1;
        if (nameStart >= length) return;
        const size_t nameEnd = text.find_first_of(" :", nameStart);
        if (nameEnd == std::string::npos) {
            Store(text.substr(nameStart), "");
            return;
        }
        const std::string name = text.substr(nameStart, nameEnd - nameStart);
        // A blank after the name, or a colon that ends the line, gives an option without a value.
        if (text[nameEnd] == ' ' || nameEnd + 1 == length) {
            Store(name, "");
            pos = nameEnd + 1;
            continue;
        }
        size_t valueStart = nameEnd + 1;
        size_t valueEnd;
        if (text[valueStart] == '"') {
            ++valueStart;
            valueEnd = text.find('"', valueStart);
        } else {
            valueEnd = text.find(' ', valueStart);
        }
        if (valueEnd == std::string::npos) {
            // An unclosed quote (or a last unquoted value) runs to the end of the line.
            Store(name, valueStart < length ? text.substr(valueStart) : std::string());
            return;
        }
        Store(name, text.substr(valueStart, valueEnd - valueStart));
        pos = valueEnd + 1;
    }
}

void CCommandLineOptions::StoreArgument(const std::string& argument) {
    if (argument.empty() || (argument[0] != '-' && argument[0] != '/')) return;
    // The search starts after the switch character; "/:x" yields an empty name, which Store drops.
    const size_t colon = argument.find(':', 1);
    if (colon == std::string::npos) {
        Store(argument.substr(1), "");
        return;
    }
    std::string value = argument.substr(colon + 1);
    if (!value.empty() && value[0] == '"') {
        // What follows the closing quote stays inside this one value's argument and is dropped.
        const size_t close = value.find('"', 1);
        // /in:"a b"c gives a b; an unclosed quote keeps everything after it.
        value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    Store(argument.substr(1, colon - 1), value);
}

void CCommandLineOptions::ParseArguments(int argc, const char* const* argv) {
    m_options.clear();
    // The display line is built from the same vector here, so Line() and the options come from the
    // same arguments.
    m_line = argv ? RebuildCommandLine(argc, argv) : std::string();
    for (int i = 1; argv && i < argc && argv[i]; ++i)
        StoreArgument(argv[i]);
}

CCommandLineOptions::OptionMap::const_iterator CCommandLineOptions::FindOption(const char* name) const {
    if (!name) return m_options.end();
    return m_options.find(Key(name));
}

const std::string* CCommandLineOptions::GetOption(const char* name) const {
    const auto found = FindOption(name);
    return found == m_options.end() ? nullptr : &found->second;
}

} // namespace qv
