#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

// Per-user settings kept by section and key, as a program's profile holds them. The window layer
// implements it over its configuration file; models only see this face, so they can be tested
// with the memory store below.
namespace qv {

class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // The stored text, or `fallback` when there is none.
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& fallback) const = 0;
    // The stored number, or `fallback` when there is none or it is not a whole 32-bit decimal.
    virtual int32_t GetInt(const std::string& section, const std::string& key, int32_t fallback) const = 0;
    virtual bool WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
    virtual bool WriteInt(const std::string& section, const std::string& key, int32_t value) = 0;
};

// A stored number as an integer value: an optional sign and decimal digits, nothing else, within
// 32 bits. False for anything else, which then reads as the caller's default.
inline bool ParseProfileInt(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

// Values kept as texts in memory, the way a configuration file keeps them.
class MemoryProfileStore : public ProfileStore {
public:
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) const override {
        const auto it = m_values.find({section, key});
        return it == m_values.end() ? fallback : it->second;
    }
    int32_t GetInt(const std::string& section, const std::string& key, int32_t fallback) const override {
        const auto it = m_values.find({section, key});
        int32_t value = 0;
        if (it == m_values.end() || !ParseProfileInt(it->second, value)) return fallback;
        return value;
    }
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) override {
        m_values[{section, key}] = value;
        return true;
    }
    bool WriteInt(const std::string& section, const std::string& key, int32_t value) override {
        m_values[{section, key}] = std::to_string(value);
        return true;
    }
    bool Has(const std::string& section, const std::string& key) const {
        return m_values.count({section, key}) != 0;
    }
    size_t Count() const { return m_values.size(); }

private:
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

} // namespace qv
