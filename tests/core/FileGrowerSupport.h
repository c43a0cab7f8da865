// A file that grows while a test reads it: every positioned read (pread64, which the readers' bounded
// streams use) of the file first lengthens the file by a given text, then goes on. The growth keeps step
// with the reader, read for read, whatever the machine's speed: a reader that followed the file's end
// would read what was added and, when a read asks for more than one growth adds, never reach the end.
// Reads of other files go through untouched.
//
// The growth is made inside the read, by the reading thread itself (test::RunInsideEveryRead), so that
// nothing else has to run for the read to go on. The filter cannot be lifted: make one grower only, in a
// child process (test::RunInChild).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "tests/core/ReadFailureSupport.h"

namespace test {

class FileGrower {
public:
    // From here on every read of the file at path adds `growth` to its end.
    FileGrower(const std::string& path, std::string growth) : m_growth(std::move(growth)) {
        State& state = Grown();
        state.growths = 0;
        state.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        struct stat info;
        if (state.fd < 0 || ::fstat(state.fd, &info) != 0)
            return;
        state.device = info.st_dev;
        state.inode = info.st_ino;
        state.growth = m_growth.data();
        state.growthSize = m_growth.size();
        m_installed = RunInsideEveryRead(Grow);
    }
    FileGrower(const FileGrower&) = delete;
    FileGrower& operator=(const FileGrower&) = delete;

    bool IsGrowing() const { return m_installed; }
    // The reads of the file so far, each of which grew it.
    int Growths() const { return Grown().growths.load(); }

private:
    // What the signal handler of the read needs, prepared before.
    struct State {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        const char* growth = nullptr;
        size_t growthSize = 0;
        std::atomic<int> growths{0};
    };

    static State& Grown() {
        static State state;
        return state;
    }

    // Inside a read of descriptor fd: system calls only.
    static void Grow(int fd) {
        State& state = Grown();
        struct stat info;
        if (::fstat(fd, &info) != 0 || info.st_dev != state.device || info.st_ino != state.inode)
            return;
        for (size_t written = 0; written < state.growthSize;) {
            const ssize_t n = ::write(state.fd, state.growth + written, state.growthSize - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        ++state.growths;
    }

    std::string m_growth;
    bool m_installed = false;
};

}  // namespace test
