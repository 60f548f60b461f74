#pragma once

#include <map>
#include <string>

namespace qv {

// Named options of one command line: "/name", "/name:value", "/name:\"value with blanks\"", with
// "-" in place of "/" as well. The first occurrence of a name wins; an option without a value
// maps to the empty text. Options come either from one line or from a program's argument vector.
class CCommandLineOptions {
public:
    using OptionMap = std::map<std::string, std::string>;

    explicit CCommandLineOptions(const char* line = nullptr, bool caseSensitive = false);
    virtual ~CCommandLineOptions() = default;

    // Replaces the stored line and every option; null does nothing.
    void Parse(const char* line);
    // Replaces every option with those of the arguments after argv[0], one argument at a time, so
    // that a value can never inject a second option: an argument starting with "-" or "/" is one
    // option named up to its first ":", valued with everything after it (blanks included; a value
    // opening with a double quote ends before the next one). Other arguments are skipped. The
    // stored line becomes the command as one line for display (RebuildCommandLine).
    void ParseArguments(int argc, const char* const* argv);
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
    void StoreArgument(const std::string& argument);

    std::string m_line;
    OptionMap m_options;
    bool m_caseSensitive;
};

} // namespace qv
