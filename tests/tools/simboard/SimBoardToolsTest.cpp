// The command-line tools of the IIO client package against the simulated board, as a person would use them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/simboard/SimBoardTestSupport.h"

// Passed to posix_spawn in RunTool, so each tool runs with the test's own environment.
extern char** environ;

namespace simboard {
namespace {

// Tries each colon-separated folder of PATH in order and returns the first one holding an
// executable of that name, falling back to "/usr/bin" when PATH is unset. For example, with PATH
// "/a:/b" and the tool only in /b, the result is "/b/iio_info". An empty result means not found;
// SKIP_WITHOUT and Tool both treat it that way.
std::string FindTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// status is the raw waitpid status, read with WIFEXITED and WEXITSTATUS. It stays -1 when the tool
// could not be spawned and is set to -1 when the tool had to be killed at the time-out.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Returns the whole file as bytes. When the file is missing the stream fails, both iterators
// compare equal and the result is empty.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs a tool with its standard output in a file (and its standard error in another, when asked for); a tool
// that hangs is killed after 30 seconds. `stop` may end it early: it is asked with the output so far, every
// tenth of a second, and a true answer sends the tool SIGTERM.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& arguments,
                std::string* errors = nullptr, const std::function<bool(const std::string&)>& stop = {}) {
    ToolRun run;
    // mkdtemp fills in the XXXXXX in place, so every run gets its own folder and runs never share
    // output files. If it fails, the run comes back with status -1 and no output.
    char folder[] = "/tmp/simboard-tools-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        return run;
    }
    const std::string outputPath = std::string(folder) + "/out";
    std::vector<std::string> words = {tool};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The argv entries point into the buffers of words, so words must stay alive and unchanged
    // until posix_spawn has been called. The null entry ends the list.
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errorPath = std::string(folder) + "/errors";
    // In the child, descriptor 1 goes to the output file. Standard error is sent to its own file
    // only when the caller passed errors; otherwise the tool writes to the test's standard error.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t pid = 0;
    // posix_spawn does not search PATH, so tool must already be a full path, as FindTool returns.
    // If the spawn fails, nothing is waited for and status stays -1.
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        bool stopping = false;
        // Polls every tenth of a second, 300 times, which makes the 30 seconds. Once waitpid with
        // WNOHANG returns the pid, the tool has exited and run.status holds its status.
        for (int tenths = 0; tenths < 300; ++tenths) {
            if (::waitpid(pid, &run.status, WNOHANG) == pid) {
                break;
            }
            // stop is asked only until it first answers true, so SIGTERM is sent once. The loop
            // keeps polling afterwards so that the exit is reaped.
            if (stop && !stopping && stop(ReadFile(outputPath))) {
                stopping = true;
                ::kill(pid, SIGTERM);
            }
            ::usleep(100000);
            // On the last tick the tool is killed and reaped, so no child is left behind. The -1
            // then replaces the SIGKILL status, which marks a time-out.
            if (tenths == 299) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &run.status, 0);
                run.status = -1;
            }
        }
    }
    // The output is read only after the child has exited or been killed, so it is complete. Then
    // the files and the folder are removed.
    posix_spawn_file_actions_destroy(&actions);
    run.output = ReadFile(outputPath);
    if (errors != nullptr) {
        *errors = ReadFile(errorPath);
        ::unlink(errorPath.c_str());
    }
    ::unlink(outputPath.c_str());
    ::rmdir(folder);
    return run;
}

// Each test gets a fresh pluto2rx2tx board. Its noise is raised to -50 dB from QuietConfig's -400,
// so captured samples are not all zero, which ReaddevReadsSamples counts on.
class SimBoardToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimBoardConfig config = testing::QuietConfig("pluto2rx2tx");
        config.noiseDb = -50.0;
        m_board = std::make_unique<SimBoard>(config);
        // ASSERT in SetUp ends the test before its body runs and reports the board's last error.
        ASSERT_TRUE(m_board->Start()) << m_board->LastError();
    }

    // Records a failure but still returns, with an empty path. Tests call SKIP_WITHOUT first, so
    // by this point the tool has been found.
    std::string Tool(const char* name) {
        std::string tool = FindTool(name);
        if (tool.empty()) {
            ADD_FAILURE() << name << " is missing";
        }
        return tool;
    }

    std::unique_ptr<SimBoard> m_board;
};

// Turns a missing tool into a skipped test instead of a failed one.
#define SKIP_WITHOUT(tool)                                                                       \
    if (FindTool(tool).empty()) {                                                                \
        GTEST_SKIP() << tool << " is not installed (package libiio-utils); this test needs it."; \
    }

TEST_F(SimBoardToolsTest, InfoListsTheDevices) {
    SKIP_WITHOUT("iio_info");
    ToolRun run = RunTool(Tool("iio_info"), {"-u", m_board->Uri()});
    ASSERT_EQ(run.status, 0) << run.output;
    // Each text may appear anywhere in the output; their order is not checked.
    for (const char* text : {"IIO context has 5 devices", "iio:device1: ad9361-phy",
                             "iio:device4: cf-ad9361-lpc (buffer capable)", "format: le:S12/16>>0",
                             "altvoltage0: RX_LO (output)", "hw_model: PLUTO 2Rx 2Tx (simulated)"}) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text;
    }
}

TEST_F(SimBoardToolsTest, AttrWritesAndReadsBack) {
    SKIP_WITHOUT("iio_attr");
    const std::string tool = Tool("iio_attr");
    // Writes a channel attribute through the tool, then reads it back through the tool. The read's
    // output is the value followed by a newline.
    ToolRun write = RunTool(
        tool, {"-u", m_board->Uri(), "-c", "-o", "ad9361-phy", "altvoltage0", "frequency", "2450000000"});
    ASSERT_EQ(write.status, 0) << write.output;
    ToolRun read =
        RunTool(tool, {"-u", m_board->Uri(), "-c", "-o", "ad9361-phy", "altvoltage0", "frequency"});
    ASSERT_EQ(read.status, 0);
    EXPECT_EQ(read.output, "2450000000\n");
    ToolRun device = RunTool(tool, {"-u", m_board->Uri(), "-d", "ad9361-phy", "ensm_mode", "alert"});
    EXPECT_EQ(device.status, 0);
    // Checks the device attribute on the board itself: an empty channel name with false selects
    // the device-level attribute.
    EXPECT_EQ(m_board->AttributeValue("ad9361-phy", "", false, "ensm_mode"), "alert");
    // A value the board refuses must make the tool exit with a non-zero status.
    ToolRun refused = RunTool(tool, {"-u", m_board->Uri(), "-d", "ad9361-phy", "ensm_mode", "nonsense"});
    EXPECT_NE(refused.status, 0);
}

TEST_F(SimBoardToolsTest, ReaddevReadsSamples) {
    SKIP_WITHOUT("iio_readdev");
    // 1024 samples of two channels of 16 bits each, taken in buffers of 256: 1024 * 2 * 2 = 4096
    // bytes of output.
    ToolRun run = RunTool(Tool("iio_readdev"), {"-u", m_board->Uri(), "-s", "1024", "-b", "256",
                                                "cf-ad9361-lpc", "voltage2", "voltage3"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.output.size(), 1024u * 4);
    // Receiver 2 sees the noise, and only 12-bit values.
    const auto* samples = reinterpret_cast<const int16_t*>(run.output.data());
    int nonZero = 0;
    for (std::size_t i = 0; i < 2048; ++i) {
        EXPECT_GE(samples[i], -2048);
        EXPECT_LE(samples[i], 2047);
        nonZero += samples[i] != 0 ? 1 : 0;
    }
    // More than half of the 2048 values must be non-zero, which only the -50 dB noise set in SetUp
    // gives.
    EXPECT_GT(nonZero, 1000);
    bool opened = false;
    for (const std::string& line : m_board->CommandLines()) {
        // The board's command log must hold the OPEN for device 4 with the 256-sample buffer, as
        // iio_readdev sends it for these two channels.
        opened = opened || line == "OPEN iio:device4 256 0000000c";
    }
    EXPECT_TRUE(opened);
}

// The program refuses what its board cannot simulate, with the reason on standard error and status 2.
TEST(SimBoardOptionsTest, OptionsBeyondWhatTheBoardSimulatesAreRefused) {
    // Each case pairs the options with the exact text that must follow "simboard: " on the first
    // line of standard error.
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"--monitor-receiver", "99"},
         "--monitor-receiver 99: the FMCOMMS3 board has 2 receivers; give 1 to 2."},
        {{"--monitor-receiver", "3"},
         "--monitor-receiver 3: the FMCOMMS3 board has 2 receivers; give 1 to 2."},
        {{"--monitor-receiver", "5", "--model", "adrv9009"},
         "--monitor-receiver 5: the ADRV9009 board has 2 receivers; give 1 to 2."},
        {{"--model", "ad9172", "--monitor-receiver", "1"},
         "--monitor-receiver 1: the AD9172 board has no receiver."},
        {{"--noise", "1e308"},
         "--noise 1e308: the noise must be from -300 to +60 dB relative to full scale "
         "(-300: none)."},
        {{"--noise", "61"},
         "--noise 61: the noise must be from -300 to +60 dB relative to full scale (-300: none)."},
        {{"--noise", "-1e308"},
         "--noise -1e308: the noise must be from -300 to +60 dB relative to full scale (-300: none)."},
        {{"--target", "1e300:-20"}, "--target 1e300:-20: the range must be from 0 to 1000000 m."},
        {{"--target", "1000001:-20"}, "--target 1000001:-20: the range must be from 0 to 1000000 m."},
        {{"--target", "-1:-20"}, "--target -1:-20: the range must be from 0 to 1000000 m."},
        {{"--target", "150:1e300"}, "--target 150:1e300: the level must be from -200 to +60 dB."},
        {{"--target", "150:-201"}, "--target 150:-201: the level must be from -200 to +60 dB."},
        {{"--monitor-level", "1e300"}, "--monitor-level 1e300: the level must be from -200 to +60 dB."},
        {{"--target", "150"}, "invalid value \"150\" for --target."},
        {{"--noise", "inf"}, "invalid value \"inf\" for --noise."},
        {{"--bogus", "1"}, "unknown option --bogus."},
    };
    for (const auto& c : cases) {
        // "--port 0" comes first, so arguments[2] and arguments[3] are the case's first option and
        // value, which name the case in the trace.
        std::vector<std::string> arguments = {"--port", "0"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(arguments[2] + " " + arguments[3]);
        std::string errors;
        // Runs the simulated board program itself, with standard error captured.
        const ToolRun run = RunTool(SIMBOARD_PROGRAM, arguments, &errors);
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 2);
        // Only the first line of standard error is compared; the usage text that follows is only
        // searched for.
        EXPECT_EQ(errors.substr(0, errors.find('\n')), std::string("simboard: ") + c.reason);
        EXPECT_NE(errors.find("Usage: simboard"), std::string::npos);
        // A refused start prints nothing on standard output; the address line comes only from a
        // board that starts.
        EXPECT_EQ(run.output, "");
    }
}

// Values at the limits are served: the program prints its address, and stops on SIGTERM.
TEST(SimBoardOptionsTest, OptionsWithinTheLimitsStartTheBoard) {
    // The values sit exactly on the limits that the refused cases step past: ranges 0 and 1000000
    // m, levels -200 and +60 dB, noise -300 and +60.
    const std::vector<std::vector<std::string>> cases = {
        {"--target", "150:-20", "--noise", "-60"},
        {"--target", "0:-200", "--target", "1000000:60", "--noise", "60", "--monitor-level", "-200"},
        {"--noise", "-300", "--monitor-level", "60", "--monitor-receiver", "2"},
        {"--model", "adrv9009", "--monitor-receiver", "2", "--no-pace", "--seed", "7"},
    };
    for (const std::vector<std::string>& options : cases) {
        std::vector<std::string> arguments = {"--port", "0"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        SCOPED_TRACE(options[0] + " " + options[1]);
        std::string errors;
        // The first newline in the output means the address line has been printed. The stop answer
        // then sends SIGTERM, and the program must exit normally with status 0.
        const ToolRun run = RunTool(SIMBOARD_PROGRAM, arguments, &errors, [](const std::string& output) {
            return output.find('\n') != std::string::npos;
        });
        ASSERT_TRUE(WIFEXITED(run.status)) << errors;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << errors;
        // rfind at position 0 returns 0 only when the output starts with the address prefix.
        EXPECT_EQ(run.output.rfind("ip:127.0.0.1:", 0), 0u) << run.output;
    }
}

}  // namespace
}  // namespace simboard
