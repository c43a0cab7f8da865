#include "iqfiles/CKFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CKFileStream::OpenForReading(const char* name) {
    Close();
    if (!name)
        return false;
    // Non-blocking, so that a FIFO without a writer is refused instead of blocking the open.
    int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return false;
    }
    file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return false;
    }
    size = static_cast<int64_t>(info.st_size);
    return true;
}

bool CKFileStream::Create(const char* name) {
    Close();
    if (!name)
        return false;
    file = std::fopen(name, "wb");
    size = 0;
    return file != nullptr;
}

bool CKFileStream::Read(void* buffer, size_t n) {
    return file && std::fread(buffer, 1, n, file) == n;
}

bool CKFileStream::Write(const void* buffer, size_t n) {
    return file && std::fwrite(buffer, 1, n, file) == n;
}

bool CKFileStream::Seek(int64_t offset) {
    return file && offset >= 0 && fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool CKFileStream::Close() {
    if (!file)
        return true;
    bool ok = std::fflush(file) == 0;
    ok = !std::ferror(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    return ok;
}
