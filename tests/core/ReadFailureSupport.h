// Makes the reads of files fail with EIO from a chosen byte on, as a bad sector or a network file system
// that drops does, or lets a test change a file in the middle of a read, for the rest of the calling
// process. A seccomp filter catches every positioned read (pread64, which the readers' bounded streams use)
// whose range reaches past the chosen offset; reads that end before it go through. The filter cannot be
// lifted: install it only in a child process (test::RunInChild).
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

namespace readfilter {

// Answers every pread64 whose range reaches past `from` with `action` (a SECCOMP_RET_* value); true when
// the filter is in place. from below 2^31.
inline bool Install(uint32_t from, uint32_t action) {
#if defined(__x86_64__)
    constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    // seccomp_data: nr at 0, arch at 4, args at 16 + 8 i (little-endian: the low word first).
    constexpr uint32_t kNr = offsetof(seccomp_data, nr);
    constexpr uint32_t kArchAt = offsetof(seccomp_data, arch);
    constexpr uint32_t kCountLow = offsetof(seccomp_data, args) + 8 * 2;
    constexpr uint32_t kCountHigh = kCountLow + 4;
    constexpr uint32_t kPosLow = offsetof(seccomp_data, args) + 8 * 3;
    constexpr uint32_t kPosHigh = kPosLow + 4;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArchAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kNr),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pread64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // A position or a count beyond 32 bits reaches past any offset a test chooses.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kPosHigh),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kCountHigh),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, action),
        // position + count > from: the read covers the chosen byte.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kCountLow),
        BPF_STMT(BPF_MISC | BPF_TAX, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kPosLow),
        BPF_STMT(BPF_ALU | BPF_ADD | BPF_X, 0),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, from, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog fprog{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &fprog) == 0;
}

inline void (*g_action)() = nullptr;
inline volatile sig_atomic_t g_actionRun = 0;

// A caught read: the action, the first time, then the read itself through preadv, which the filter lets
// pass, with its result put where the caught call returns it.
inline void OnCaughtRead(int, siginfo_t*, void* context) {
    const int savedErrno = errno;
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    greg_t* r = uc->uc_mcontext.gregs;
    const auto fd = static_cast<int>(r[REG_RDI]);
    void* buffer = reinterpret_cast<void*>(r[REG_RSI]);
    const auto n = static_cast<size_t>(r[REG_RDX]);
    const auto position = static_cast<off_t>(r[REG_R10]);
#elif defined(__aarch64__)
    auto* r = uc->uc_mcontext.regs;
    const auto fd = static_cast<int>(r[0]);
    void* buffer = reinterpret_cast<void*>(r[1]);
    const auto n = static_cast<size_t>(r[2]);
    const auto position = static_cast<off_t>(r[3]);
#endif
    if (!g_actionRun) {
        g_actionRun = 1;
        if (g_action)
            g_action();
    }
    iovec part{buffer, n};
    const ssize_t got = ::preadv(fd, &part, 1, position);
    const long result = got >= 0 ? static_cast<long>(got) : -static_cast<long>(errno);
#if defined(__x86_64__)
    r[REG_RAX] = result;
#elif defined(__aarch64__)
    r[0] = static_cast<unsigned long long>(result);
#endif
    errno = savedErrno;
}

}  // namespace readfilter

// True when the filter is in place; failAt below 2^31.
inline bool FailReadsFrom(uint32_t failAt) {
    return readfilter::Install(failAt, SECCOMP_RET_ERRNO | EIO);
}

// Runs `action` once, inside the first read that reaches past byte `at` (of any file), before that read
// takes a byte; the read then goes on, and so do the reads after it. The action runs in a signal handler
// of the reading thread: it may make system calls only (open, pwrite, rename, fstat, futimens, ...), on
// data prepared before. True when the filter is in place; at below 2^31.
inline bool RunInsideReadsFrom(uint32_t at, void (*action)()) {
#if defined(__x86_64__) || defined(__aarch64__)
    readfilter::g_action = action;
    readfilter::g_actionRun = 0;
    struct sigaction caught = {};
    caught.sa_sigaction = readfilter::OnCaughtRead;
    caught.sa_flags = SA_SIGINFO;
    sigemptyset(&caught.sa_mask);
    if (::sigaction(SIGSYS, &caught, nullptr) != 0)
        return false;
    return readfilter::Install(at, SECCOMP_RET_TRAP);
#else
    (void)at;
    (void)action;
    return false;
#endif
}

// True once the action of RunInsideReadsFrom has run.
inline bool ReadActionHasRun() {
    return readfilter::g_actionRun != 0;
}

}  // namespace test
