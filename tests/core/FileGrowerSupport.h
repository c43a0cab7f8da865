// A file that grows while a test reads it: a process of its own lengthens the file by a mebibyte every
// millisecond, about 1 GB/s, faster than a reader can follow, until the object ends it. The file gains
// holes, which read as zeros and take no room on the disk however long the test runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace test {

class FileGrower {
public:
    // Starts the growth and returns once the file is longer than it was.
    explicit FileGrower(const std::string& path) {
        struct stat before;
        if (::stat(path.c_str(), &before) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
            Grow(path);
        for (int wait = 0; wait < 10000 && m_pid > 0; ++wait) {
            struct stat now;
            if (::stat(path.c_str(), &now) == 0 && now.st_size > before.st_size)
                return;
            ::usleep(1000);
        }
    }
    ~FileGrower() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    FileGrower(const FileGrower&) = delete;
    FileGrower& operator=(const FileGrower&) = delete;

    bool IsGrowing() const { return m_pid > 0; }

private:
    // A terabyte ends the growth, should no one end the process.
    static constexpr int64_t kLongest = int64_t{1} << 40;

    [[noreturn]] static void Grow(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        struct stat info;
        if (fd < 0 || ::fstat(fd, &info) != 0)
            ::_exit(1);
        for (int64_t size = info.st_size; size < kLongest;) {
            size += int64_t{1} << 20;
            if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
                ::_exit(1);
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
        ::_exit(0);
    }

    pid_t m_pid = -1;
};

}  // namespace test
