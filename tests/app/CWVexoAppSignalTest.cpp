// The application as a process: SIGTERM and SIGINT end it as File > "Exit" does, with exit status 0 and
// nothing saved. The signal is sent once the application has made its user directory, that is while it
// starts its threads; the close then waits in the main window's queue until start-up has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

struct Case {
    int signal;
    const char* name;
};

// Starts the application in dir, headless, with its user directory under dir/config.
pid_t StartApplication(const std::filesystem::path& dir) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    std::filesystem::current_path(dir);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    execl(VEXO_APP_BINARY, VEXO_APP_BINARY, static_cast<char*>(nullptr));
    _exit(127);
}

// The child's status once it has ended; -1 when it has not within the time (it is then killed).
int WaitForEnd(pid_t pid, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

}  // namespace

TEST(CWVexoAppSignal, TermAndIntEndTheApplicationAsExitDoes) {
    const Case cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const Case& c : cases) {
        const auto dir =
            std::filesystem::temp_directory_path() / ("vexo_signal_" + std::to_string(::getpid()) + c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "run");
        std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        const auto userDir = dir / "config" / "Ambrel Systems" / "Ambrel Vexo";
        const pid_t pid = StartApplication(dir);
        ASSERT_GT(pid, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::is_directory(userDir) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(std::filesystem::is_directory(userDir)) << c.name;
        kill(pid, c.signal);
        const int status = WaitForEnd(pid, 60);
        ASSERT_NE(status, -1) << c.name << ": still running";
        ASSERT_TRUE(WIFEXITED(status)) << c.name << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(userDir)) << c.name << ": something was saved";
        std::filesystem::remove_all(dir);
    }
}
