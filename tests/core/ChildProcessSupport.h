// Runs a piece of a test in a child process, so that a call that waits or loops for ever fails the test
// instead of hanging it, and so that what the call does to the process (its memory, its files) is its own.
// The deadline only ends a child that hangs: it is minutes, far beyond any honest run on a slow, loaded
// machine, and never decides a verdict of its own.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/WaitSupport.h"

namespace test {

// What body returns, or a note that the child did not end within the deadline (it is then killed) or
// ended without an answer. Call it while the test runs no other thread.
inline std::string RunInChild(const std::function<std::string()>& body, int deadlineMs = kHangMilliseconds) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "cannot create a pipe";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "cannot fork";
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string answer = "=";
        try {
            answer += body();
        } catch (...) {
            answer += "an unexpected exception";
        }
        for (size_t sent = 0; sent < answer.size();) {
            const ssize_t n = ::write(fds[1], answer.data() + sent, answer.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    std::string answer;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready == 0)
            break;
        if (ready < 0)
            continue;  // interrupted: wait for what is left
        char block[4096];
        const ssize_t n = ::read(fds[0], block, sizeof block);
        if (n <= 0) {
            ended = true;
            break;
        }
        answer.append(block, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!ended)
        return "did not end within " + std::to_string(deadlineMs / 1000) + " s";
    if (answer.empty())
        return "ended without an answer";
    return answer.substr(1);
}

// A field of the process's status in kilobytes ("VmRSS", "VmHWM"); -1 when it is missing.
inline long StatusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

}  // namespace test
