// A stdio stream that closes itself. Reading opens only regular files (a directory, FIFO, device or a file
// that the kernel makes up as it is read is refused before anything is read), and reads no more than the
// file held when it was opened: its size is known, bounds every header value, and a recording that is
// still being written ends where it was opened.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/CKRegularFile.h"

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
    // The identity of the file opened for reading, as it was at the open.
    const CKFileIdentity& GetIdentity() const { return identity; }
    // True while the file opened for reading holds the bytes it held at the open (false when none is open):
    // a rewrite in place since then, even one that put the modification time back, makes it false; a
    // rename over its name does not, since the stream still reads the file it opened.
    bool HoldsTheBytesOfTheOpen() const;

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
    CKFileIdentity identity;
    int descriptor = -1;  // the stream's own, while it is open for reading
};

namespace ckiqio {

// A read takes only the file that was described: a stream opened on another file, or on the described
// one after it changed, raises "The file was replaced or changed after it was described.". Mixing the
// samples of one recording with the rate and centre of another would pass for a valid read.
void CheckDescribedFile(const CKFileStream& stream, const CKFileIdentity& described);

// At the end of a read, before its samples are taken: a file rewritten while it was read gives the new
// samples, or a mix of old and new, under the described rate; it raises the same error.
void CheckUnchangedWhileRead(const CKFileStream& stream);

// True while the name still leads to the described file as it was described.
bool IsDescribedFile(const char* name, const CKFileIdentity& described);

}  // namespace ckiqio
