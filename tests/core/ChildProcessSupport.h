// Runs a piece of a test in a child process, so that a call that waits or loops for ever fails the test
// instead of hanging it, and so that what the call does to the process (its memory, its files) is its own.
// The deadline only ends a child that hangs: it is minutes, far beyond any honest run on a slow, loaded
// machine, and never decides a verdict of its own.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/support/WaitSupport.h"

namespace test {

// Where each thread of a process that hangs is: its system call and the kernel function it waits in, and
// the call stacks when gdb is at hand, so that a hang seen once on a loaded machine can be understood.
inline std::string DescribeThreadsOf(pid_t pid) {
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
            text.pop_back();
        return text;
    };
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::string lines;
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string task = tasks + "/" + entry->d_name;
            lines += "  thread " + std::string(entry->d_name) + ": system call " + read(task + "/syscall") +
                     "; waits in " + read(task + "/wchan") + "\n";
        }
        ::closedir(dir);
    }
    const std::string command =
        "timeout 60 gdb -batch -nx -p " + std::to_string(pid) + " -ex 'thread apply all bt' 2>/dev/null";
    if (FILE* gdb = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> block;
        for (size_t n; (n = std::fread(block.data(), 1, block.size(), gdb)) > 0;)
            lines.append(block.data(), n);
        ::pclose(gdb);
    }
    return lines;
}

// What body returns, or a note that the child did not end within the deadline (it is then killed) or
// ended without an answer. Call it while the test runs no other thread of its own: the child would find
// the locks that thread held at the fork (the allocator's among them) held for ever. The tests' watchdog
// thread is held idle over every fork.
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
    std::string where;
    if (!ended) {
        where = DescribeThreadsOf(pid);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!ended)
        return "did not end within " + std::to_string(deadlineMs / 1000) + " s; its threads:\n" + where;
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
