#include "core/CKRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <new>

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

// The file systems whose files the kernel writes as they are read; their sizes do not bound them.
bool IsMadeUpByTheKernel(int fd) {
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    constexpr unsigned long kKinds[] = {
        0x9fa0,      // proc
        0x62656572,  // sysfs
        0x64626720,  // debugfs
        0x74726163,  // tracefs
        0x73636673,  // securityfs
        0x62656570,  // configfs
        0x27e0eb,    // cgroup
        0x63677270,  // cgroup2
        0xcafe4a11,  // bpf
        0xde5e81e4,  // efivarfs
        0x6165676C,  // pstore
        0xf97cff8c,  // selinuxfs
        0x42494e4d,  // binfmt_misc
    };
    const auto kind = static_cast<unsigned long>(fs.f_type) & 0xffffffffUL;
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// The stream's view of the file: its first `size` bytes, read at the stream's own position, so that what
// the file gains after the open is never seen.
struct BoundedFile {
    int fd;
    int64_t size;
    int64_t position;
};

ssize_t ReadBounded(void* cookie, char* buffer, size_t n) {
    auto* file = static_cast<BoundedFile*>(cookie);
    if (file->position >= file->size)
        return 0;
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), file->size - file->position));
    ssize_t got;
    do {
        got = ::pread(file->fd, buffer, n, static_cast<off_t>(file->position));
    } while (got < 0 && errno == EINTR);
    if (got > 0)
        file->position += got;
    return got;
}

int SeekBounded(void* cookie, off64_t* offset, int whence) {
    auto* file = static_cast<BoundedFile*>(cookie);
    int64_t base;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = file->position;
            break;
        case SEEK_END:
            base = file->size;
            break;
        default:
            errno = EINVAL;
            return -1;
    }
    int64_t target;
    if (__builtin_add_overflow(base, static_cast<int64_t>(*offset), &target) || target < 0) {
        errno = EINVAL;
        return -1;
    }
    file->position = target;
    *offset = static_cast<off64_t>(target);
    return 0;
}

int CloseBounded(void* cookie) {
    auto* file = static_cast<BoundedFile*>(cookie);
    const int result = ::close(file->fd);
    delete file;
    return result;
}

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

CKFileIdentity IdentityOf(const struct stat& info) {
    CKFileIdentity identity;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.size = static_cast<int64_t>(info.st_size);
    identity.modified = Nanoseconds(info.st_mtim);
    identity.changed = Nanoseconds(info.st_ctim);
    identity.links = static_cast<uint64_t>(info.st_nlink);
    return identity;
}

}  // namespace

bool CKFileIdentity::HoldsTheSameBytesIn(const CKFileIdentity& later) const {
    return IsSet() && later.IsSet() && device == later.device && inode == later.inode && size == later.size &&
           modified == later.modified && (changed == later.changed || links != later.links);
}

FILE* OpenRegularFileForReading(const char* name, int64_t* size, CKFileIdentity* identity, int* descriptor) {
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
    if (IsMadeUpByTheKernel(fd)) {
        CloseAfterFailure(fd, EINVAL);
        return nullptr;
    }
    // Reads of a regular file never wait; blocking again is what every file system expects of its reader.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        CloseAfterFailure(fd, errno);
        return nullptr;
    }
    auto* bounded = new (std::nothrow) BoundedFile{fd, static_cast<int64_t>(info.st_size), 0};
    if (!bounded) {
        CloseAfterFailure(fd, ENOMEM);
        return nullptr;
    }
    const cookie_io_functions_t calls = {ReadBounded, nullptr, SeekBounded, CloseBounded};
    FILE* file = ::fopencookie(bounded, "rb", calls);
    if (!file) {
        const int error = errno;
        delete bounded;
        CloseAfterFailure(fd, error);
        return nullptr;
    }
    if (size)
        *size = bounded->size;
    if (identity)
        *identity = IdentityOf(info);
    if (descriptor)
        *descriptor = fd;
    return file;
}

CKFileIdentity IdentifyOpenFile(int descriptor) {
    struct stat info;
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        return CKFileIdentity();
    return IdentityOf(info);
}

CKFileIdentity IdentifyFile(const char* name) {
    struct stat info;
    if (!name || ::stat(name, &info) != 0)
        return CKFileIdentity();
    return IdentityOf(info);
}

bool FileOpensForReading(const char* name) {
    const int fd = OpenWithoutWaiting(name);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
