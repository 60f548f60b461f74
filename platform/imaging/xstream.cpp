/*
 * Wraps a C stdio FILE handle behind the stream methods. Each method returns a failure value (0,
 * false or -1) when no handle is held, and otherwise calls the matching stdio function directly.
 * Close releases only a handle the stream owns.
 */
#include "imaging/xstream.h"

bool CxStdioStream::Close() {
    bool ok = true;
    if (m_file && m_owns) ok = std::fclose(m_file) == 0;
    // A handle the stream does not own is kept, so later calls still reach it after Close.
    if (m_owns) m_file = nullptr;
    return ok;
}

size_t CxStdioStream::Read(void* buffer, size_t size, size_t count) {
    if (!m_file || !buffer) return 0;
    return std::fread(buffer, size, count, m_file);
}

size_t CxStdioStream::Write(const void* buffer, size_t size, size_t count) {
    if (!m_file || !buffer) return 0;
    return std::fwrite(buffer, size, count, m_file);
}

bool CxStdioStream::Seek(long offset, int origin) {
    return m_file && std::fseek(m_file, offset, origin) == 0;
}

long CxStdioStream::Tell() {
    return m_file ? std::ftell(m_file) : -1;
}

// Measures the size by seeking to the end and back. At offset 100 in a 400-byte file, ftell gives
// 100, the end gives 400, and the position returns to 100.
long CxStdioStream::Size() {
    if (!m_file) return -1;
    long here = std::ftell(m_file);
    if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return end;
}

bool CxStdioStream::Flush() {
    return m_file && std::fflush(m_file) == 0;
}
bool CxStdioStream::Eof() {
    return !m_file || std::feof(m_file) != 0;
}
int CxStdioStream::Error() {
    return m_file ? std::ferror(m_file) : -1;
}
bool CxStdioStream::PutC(unsigned char c) {
    return m_file && std::fputc(c, m_file) != EOF;
}
int CxStdioStream::GetC() {
    return m_file ? std::fgetc(m_file) : -1;
}
