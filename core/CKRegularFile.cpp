#include "core/CKRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Non-blocking, so that a FIFO without a writer opens at once instead of waiting for one.
int OpenWithoutWaiting(const char* name) {
    return name ? ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : (errno = EINVAL, -1);
}

// Closes the descriptor keeping the errno of the failure that led here.
void CloseAfterFailure(int fd, int error) {
    ::close(fd);
    errno = error;
}

}  // namespace

FILE* OpenRegularFileForReading(const char* name, int64_t* size) {
    const int fd = OpenWithoutWaiting(name);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        CloseAfterFailure(fd, errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        CloseAfterFailure(fd, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        return nullptr;
    }
    // Reads of a regular file never wait; blocking again is what the stream expects of its descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        CloseAfterFailure(fd, errno);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        CloseAfterFailure(fd, errno);
        return nullptr;
    }
    if (size)
        *size = static_cast<int64_t>(info.st_size);
    return file;
}

bool FileOpensForReading(const char* name) {
    const int fd = OpenWithoutWaiting(name);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
