/*
 * Rebuilds the program's command line for display, joining the arguments with single blanks and
 * quoting each one that holds a blank but no double quote.
 */
#include "command_line.h"

namespace qv {

namespace {

std::string QuoteArgument(const std::string& argument) {
    if (argument.find(' ') == std::string::npos || argument.find('"') != std::string::npos) return argument;
    if (argument[0] == '/' || argument[0] == '-') {
        const size_t colon = argument.find(':');
        const size_t blank = argument.find(' ');
        // The colon must follow at least one name character and come before the first blank:
        // "-out:my file" gives /out:"my file".
        if (colon != std::string::npos && colon > 1 && colon < blank)
            return "/" + argument.substr(1, colon) + "\"" + argument.substr(colon + 1) + "\"";
    }
    return "\"" + argument + "\"";
}

} // namespace

std::string RebuildCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) break;
        if (i > 0) line += ' ';
        line += QuoteArgument(argv[i]);
    }
    return line;
}

} // namespace qv
