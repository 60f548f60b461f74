#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The kit's abstract byte stream that every reader and writer takes.
// The virtual slots keep this order: close, read, write, seek, tell, size, flush,
// end-of-data test, error test, put byte, get byte.
class CxStream {
public:
    virtual ~CxStream() = default;
    virtual bool Close() = 0;
    // Returns the number of whole elements read.
    virtual size_t Read(void* buffer, size_t size, size_t count) = 0;
    // Returns the number of whole elements written.
    virtual size_t Write(const void* buffer, size_t size, size_t count) = 0;
    // origin: SEEK_SET (0), SEEK_CUR (1), SEEK_END (2).
    virtual bool Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
    virtual long Size() = 0;
    virtual bool Flush() = 0;
    virtual bool Eof() = 0;
    virtual int Error() = 0;
    virtual bool PutC(unsigned char c) { return Write(&c, 1, 1) == 1; }
    // A byte 0..255, or -1 at the end.
    virtual int GetC() = 0;
};

// A stream over a stdio FILE. It closes the file only when told to own it.
class CxStdioStream : public CxStream {
public:
    explicit CxStdioStream(FILE* file, bool closeOnDestroy = false) : m_file(file), m_owns(closeOnDestroy) {}
    ~CxStdioStream() override { Close(); }
    CxStdioStream(const CxStdioStream&) = delete;
    CxStdioStream& operator=(const CxStdioStream&) = delete;

    bool Close() override;
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    int Error() override;
    bool PutC(unsigned char c) override;
    int GetC() override;

    FILE* File() const { return m_file; }

private:
    FILE* m_file;
    bool m_owns;
};
