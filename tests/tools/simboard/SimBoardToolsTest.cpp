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
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/simboard/SimBoardTestSupport.h"

extern char** environ;

namespace simboard {
namespace {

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

struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs a tool with its standard output in a file; a tool that hangs is killed after 30 seconds.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& arguments) {
    ToolRun run;
    char folder[] = "/tmp/simboard-tools-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        return run;
    }
    const std::string outputPath = std::string(folder) + "/out";
    std::vector<std::string> words = {tool};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        for (int tenths = 0; tenths < 300; ++tenths) {
            if (::waitpid(pid, &run.status, WNOHANG) == pid) {
                break;
            }
            ::usleep(100000);
            if (tenths == 299) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &run.status, 0);
                run.status = -1;
            }
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream file(outputPath, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ::unlink(outputPath.c_str());
    ::rmdir(folder);
    return run;
}

class SimBoardToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimBoardConfig config = testing::QuietConfig("pluto2rx2tx");
        config.noiseDb = -50.0;
        m_board = std::make_unique<SimBoard>(config);
        ASSERT_TRUE(m_board->Start()) << m_board->LastError();
    }

    std::string Tool(const char* name) {
        std::string tool = FindTool(name);
        if (tool.empty()) {
            ADD_FAILURE() << name << " is missing";
        }
        return tool;
    }

    std::unique_ptr<SimBoard> m_board;
};

#define SKIP_WITHOUT(tool)                                                                       \
    if (FindTool(tool).empty()) {                                                                \
        GTEST_SKIP() << tool << " is not installed (package libiio-utils); this test needs it."; \
    }

TEST_F(SimBoardToolsTest, InfoListsTheDevices) {
    SKIP_WITHOUT("iio_info");
    ToolRun run = RunTool(Tool("iio_info"), {"-u", m_board->Uri()});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* text : {"IIO context has 5 devices", "iio:device1: ad9361-phy",
                             "iio:device4: cf-ad9361-lpc (buffer capable)", "format: le:S12/16>>0",
                             "altvoltage0: RX_LO (output)", "hw_model: PLUTO 2Rx 2Tx (simulated)"}) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text;
    }
}

TEST_F(SimBoardToolsTest, AttrWritesAndReadsBack) {
    SKIP_WITHOUT("iio_attr");
    const std::string tool = Tool("iio_attr");
    ToolRun write = RunTool(
        tool, {"-u", m_board->Uri(), "-c", "-o", "ad9361-phy", "altvoltage0", "frequency", "2450000000"});
    ASSERT_EQ(write.status, 0) << write.output;
    ToolRun read =
        RunTool(tool, {"-u", m_board->Uri(), "-c", "-o", "ad9361-phy", "altvoltage0", "frequency"});
    ASSERT_EQ(read.status, 0);
    EXPECT_EQ(read.output, "2450000000\n");
    ToolRun device = RunTool(tool, {"-u", m_board->Uri(), "-d", "ad9361-phy", "ensm_mode", "alert"});
    EXPECT_EQ(device.status, 0);
    EXPECT_EQ(m_board->AttributeValue("ad9361-phy", "", false, "ensm_mode"), "alert");
    ToolRun refused = RunTool(tool, {"-u", m_board->Uri(), "-d", "ad9361-phy", "ensm_mode", "nonsense"});
    EXPECT_NE(refused.status, 0);
}

TEST_F(SimBoardToolsTest, ReaddevReadsSamples) {
    SKIP_WITHOUT("iio_readdev");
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
    EXPECT_GT(nonZero, 1000);
    bool opened = false;
    for (const std::string& line : m_board->CommandLines()) {
        opened = opened || line == "OPEN iio:device4 256 0000000c";
    }
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace simboard
