// A stdio stream that closes itself. Reading opens only regular files (a directory, FIFO, device or a file
// that the kernel makes up as it is read is refused before anything is read), and reads no more than the
// file held when it was opened: its size is known, bounds every header value, and a recording that is
// still being written ends where it was opened.
#pragma once

#include <cstdint>
#include <cstdio>

class CKFileStream {
public:
    CKFileStream() = default;
    ~CKFileStream() { Close(); }
    CKFileStream(const CKFileStream&) = delete;
    CKFileStream& operator=(const CKFileStream&) = delete;

    // By the UTF-8 name; false (and nothing open) when the file cannot be opened or is not a regular file.
    bool OpenForReading(const char* name);
    // Creates or truncates the file for writing; false when it cannot.
    bool Create(const char* name);

    bool IsOpen() const { return file != nullptr; }
    FILE* Get() const { return file; }
    // The size of the file when it was opened for reading, where reading ends.
    int64_t GetSize() const { return size; }

    // Reads exactly n bytes; false on a short read.
    bool Read(void* buffer, size_t n);
    // Writes exactly n bytes; false on a short write.
    bool Write(const void* buffer, size_t n);
    bool Seek(int64_t offset);

    // Flushes and closes; false when buffered data could not be written or the close failed (or when a
    // write error was recorded on the stream). Closing a closed stream returns true.
    bool Close();

private:
    FILE* file = nullptr;
    int64_t size = 0;
};
