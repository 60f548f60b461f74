#pragma once

#include <wx/string.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// A program's texts by number, as its resources keep them: UTF-8, exactly as written.
class StringTable {
public:
    struct Entry {
        int id;
        const char* text;
    };
    StringTable() = default;
    StringTable(std::initializer_list<Entry> entries);
    // A program's one table of its texts.
    explicit StringTable(const std::vector<std::pair<int, const char*>>& texts);

    // Adds or replaces the text of `id`.
    void Set(int id, const std::string& text);
    bool Has(int id) const { return m_texts.count(id) != 0; }
    // The text of `id` in UTF-8; empty for a number the table does not hold, as loading a missing
    // resource string gives nothing.
    const std::string& Utf8(int id) const;
    // The same text as wx shows it.
    wxString Get(int id) const { return wxString::FromUTF8(Utf8(id)); }

private:
    std::map<int, std::string> m_texts;
};

} // namespace qv
