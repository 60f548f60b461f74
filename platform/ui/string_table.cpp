/*
 * Maps int ids to UTF-8 texts: a null text is stored as empty, a repeated id keeps its last text,
 * and an unknown id reads as empty.
 */
#include "ui/string_table.h"

namespace qv {

StringTable::StringTable(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries)
        Set(entry.id, entry.text ? entry.text : "");
}

StringTable::StringTable(const std::vector<std::pair<int, const char*>>& texts) {
    for (const auto& text : texts)
        Set(text.first, text.second ? text.second : "");
}

void StringTable::Set(int id, const std::string& text) {
    m_texts[id] = text;
}

const std::string& StringTable::Utf8(int id) const {
    // Static, so the reference returned for an unknown id stays valid after the call.
    static const std::string none;
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? none : it->second;
}

} // namespace qv
