// A file that grows while a test reads it: every positioned read (pread64, which the readers' bounded
// streams use) that the calling thread makes of the file first lengthens the file by a given text, then
// goes on. The growth keeps step with the reader, read for read, whatever the machine's speed: a reader
// that followed the file's end would read what was added and, when a read asks for more than one growth
// adds, never reach the end. Reads of other files go through untouched.
//
// A seccomp filter hands each pread64 of the calling thread to a watcher thread of the process, which
// grows the file and lets the read continue. The filter cannot be lifted: install it only in a child
// process (test::RunInChild), once.
#pragma once

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace test {

class FileGrower {
public:
    // From here on every read of the file at path by the calling thread adds `growth` to its end.
    FileGrower(const std::string& path, std::string growth) : m_state(std::make_shared<State>()) {
        m_state->growth = std::move(growth);
        m_state->fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        struct stat info;
        if (m_state->fd < 0 || ::fstat(m_state->fd, &info) != 0)
            return;
        m_state->device = info.st_dev;
        m_state->inode = info.st_ino;
        // The watcher is started before the filter, which therefore does not apply to it.
        int handOver[2];
        if (::pipe(handOver) != 0)
            return;
        std::shared_ptr<State> state = m_state;
        std::thread([state, from = handOver[0]] { Watch(*state, from); }).detach();
        const int listener = InstallFilter();
        if (listener >= 0)
            m_installed = true;
        // The watcher ends at once when it gets no listener.
        if (::write(handOver[1], &listener, sizeof listener) != sizeof listener && listener >= 0)
            m_installed = false;
        ::close(handOver[1]);
    }
    FileGrower(const FileGrower&) = delete;
    FileGrower& operator=(const FileGrower&) = delete;

    bool IsGrowing() const { return m_installed; }
    // The reads of the file so far, each of which grew it.
    int Growths() const { return m_state->growths.load(); }

private:
    struct State {
        std::string growth;
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        std::atomic<int> growths{0};
    };

    // The listener of a filter that hands every pread64 of the calling thread to user space; -1 when the
    // kernel refuses it.
    static int InstallFilter() {
#if defined(__x86_64__)
        constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
        return -1;
#endif
        constexpr uint32_t kNr = offsetof(seccomp_data, nr);
        constexpr uint32_t kArchAt = offsetof(seccomp_data, arch);
        sock_filter program[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArchAt),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kNr),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pread64, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog fprog{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            return -1;
        return static_cast<int>(
            ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &fprog));
    }

    // Serves the filter's notifications: a read of the file grows it first; every read then goes on.
    static void Watch(State& state, int from) {
        int listener = -1;
        const bool given = ::read(from, &listener, sizeof listener) == sizeof listener;
        ::close(from);
        if (!given || listener < 0)
            return;
        for (;;) {
            seccomp_notif request;
            std::memset(&request, 0, sizeof request);
            if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
                if (errno == EINTR || errno == ENOENT)
                    continue;
                return;
            }
            // The reader is this process, so its descriptor is valid here too.
            struct stat info;
            const int fd = static_cast<int>(request.data.args[0]);
            if (::fstat(fd, &info) == 0 && info.st_dev == state.device && info.st_ino == state.inode) {
                for (size_t written = 0; written < state.growth.size();) {
                    const ssize_t n =
                        ::write(state.fd, state.growth.data() + written, state.growth.size() - written);
                    if (n <= 0)
                        break;
                    written += static_cast<size_t>(n);
                }
                ++state.growths;
            }
            seccomp_notif_resp response;
            std::memset(&response, 0, sizeof response);
            response.id = request.id;
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
    }

    std::shared_ptr<State> m_state;
    bool m_installed = false;
};

}  // namespace test
