/*
 * Writes text and numbers onto the wrapped stream, flushing after each piece so that a
 * half-written progress line shows at once.
 */
#include "console_output.h"

namespace qv {

ConsoleOutput& ConsoleOutput::operator<<(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), m_stream);
    std::fflush(m_stream);
    return *this;
}

ConsoleOutput& ConsoleOutput::operator<<(const char* text) {
    // A null pointer prints as nothing rather than reaching std::string.
    return *this << std::string(text ? text : "");
}

ConsoleOutput& ConsoleOutput::operator<<(long long number) {
    return *this << std::to_string(number);
}

void ConsoleOutput::EndLine() {
    std::fputc('\n', m_stream);
    std::fflush(m_stream);
}

} // namespace qv
