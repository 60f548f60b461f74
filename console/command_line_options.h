#pragma once

#include <map>
#include <string>

// Named options of one command line: "/name", "/name:value", "/name:\"value with blanks\"", with
// "-" in place of "/" as well. The first occurrence of a name wins; an option without a value
// maps to the empty text.
class CCommandLineOptions {
public:
    using OptionMap = std::map<std::string, std::string>;

    explicit CCommandLineOptions(const char* line = nullptr, bool caseSensitive = false);
    virtual ~CCommandLineOptions() = default;

    // Replaces the stored line and every option; null does nothing.
    void Parse(const char* line);
    OptionMap::const_iterator FindOption(const char* name) const;
    // Null when the name was not given; the empty text for an option without a value. Valid
    // while the object lives and is not parsed again.
    const std::string* GetOption(const char* name) const;

    const std::string& Line() const { return m_line; }
    const OptionMap& Options() const { return m_options; }
    OptionMap::const_iterator End() const { return m_options.end(); }

private:
    std::string Key(std::string name) const;
    void Store(const std::string& name, const std::string& value);

    std::string m_line;
    OptionMap m_options;
    bool m_caseSensitive;
};
