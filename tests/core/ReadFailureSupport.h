// Makes the reads of files fail with EIO from a chosen byte on, as a bad sector or a network file system
// that drops does, for the rest of the calling process. A seccomp filter answers every positioned read
// (pread64, which the readers' bounded streams use) whose range reaches past the chosen offset with EIO;
// reads that end before it go through. The filter cannot be lifted: install it only in a child process
// (test::RunInChild).
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

// True when the filter is in place; failAt below 2^31.
inline bool FailReadsFrom(uint32_t failAt) {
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
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kCountHigh),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        // position + count > failAt: the read covers the failing byte.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kCountLow),
        BPF_STMT(BPF_MISC | BPF_TAX, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kPosLow),
        BPF_STMT(BPF_ALU | BPF_ADD | BPF_X, 0),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, failAt, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog fprog{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &fprog) == 0;
}

}  // namespace test
