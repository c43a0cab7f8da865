// The board's log file (simboard --log): what a script that follows it sees while the board runs, and how it
// is bounded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/simboard/SimBoardStreamSupport.h"

namespace simboard {
namespace {

using testing::Complex;
using testing::QuietConfig;
using testing::RawClient;
using testing::StreamFixture;

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines without their time and connection columns, of the connection given ("board" for the board).
std::vector<std::string> What(const std::vector<std::string>& lines, const std::string& who) {
    std::vector<std::string> what;
    for (const std::string& line : lines) {
        if (line.size() > 19 && line.compare(11, who.size(), who) == 0 && line[11 + who.size()] == ' ') {
            what.push_back(line.substr(19));
        }
    }
    return what;
}

// How many lines, whoever wrote them, say exactly this, or begin with it when told so.
int Count(const std::vector<std::string>& lines, const std::string& text, bool prefix = false) {
    int count = 0;
    for (const std::string& line : lines) {
        const std::string what = line.size() > 19 ? line.substr(19) : std::string();
        count += (prefix ? what.rfind(text, 0) == 0 : what == text) ? 1 : 0;
    }
    return count;
}

class SimBoardLogFileTest : public StreamFixture {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("simboard_log_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_path = m_dir / "board.log";
    }
    void TearDown() override {
        Stop();
        std::filesystem::remove_all(m_dir);
    }
    SimBoardConfig LoggedConfig() {
        SimBoardConfig config = QuietConfig();
        config.logFile = m_path.string();
        return config;
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_path;
};

TEST_F(SimBoardLogFileTest, AScriptSeesEachCaptureAsItHappensAndTheBoardReleasedAtTheEnd) {
    Start(LoggedConfig());
    const std::string uri = m_board->Uri();
    Transmit();
    std::vector<Complex> monitor;
    std::vector<Complex> echo;
    for (int capture = 1; capture <= 3; ++capture) {
        Receive(4096, &monitor, &echo);
        // Written out before the samples were sent: a reader sees it while the board runs.
        EXPECT_EQ(Count(ReadLines(m_path), "READBUF iio:device3 ", true), capture);
    }
    Stop();

    const std::vector<std::string> lines = ReadLines(m_path);
    ASSERT_GE(lines.size(), 10u);
    const std::vector<std::string> board = What(lines, "board");
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board.front(), "FMCOMMS3 serving " + uri);
    EXPECT_EQ(board.back(), "stopped");
    EXPECT_EQ(What({lines.back()}, "board"), std::vector<std::string>{"stopped"});
    // The times go up from zero, in a column of their own.
    double previous = 0.0;
    for (const std::string& line : lines) {
        ASSERT_GT(line.size(), 19u);
        EXPECT_TRUE(line[10] == ' ' && (line[11] == '#' || line.compare(11, 6, "board ") == 0)) << line;
        const double seconds = std::stod(line.substr(0, 10));
        EXPECT_GE(seconds, previous) << line;
        previous = seconds;
    }

    // Control, transmit and receive connections: each opened once and closed once, its buffer in between.
    const int opened = Count(lines, "connection opened");
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(Count(lines, "connection closed"), opened);
    for (int connection = 1; connection <= opened; ++connection) {
        const std::vector<std::string> what = What(lines, "#" + std::to_string(connection));
        ASSERT_GE(what.size(), 2u);
        EXPECT_EQ(what.front(), "connection opened");
        EXPECT_EQ(what.back(), "connection closed");
    }
    EXPECT_EQ(Count(lines,
                    "transmit buffer iio:device2 (cf-ad9361-dds-core-lpc) opened: 1024 samples, cyclic, "
                    "channels 00000003"),
              1);
    EXPECT_EQ(Count(lines, "transmit buffer iio:device2 (cf-ad9361-dds-core-lpc) closed"), 1);
    EXPECT_EQ(
        Count(lines, "receive buffer iio:device3 (cf-ad9361-lpc) opened: 4096 samples, channels 0000000f"),
        1);
    EXPECT_EQ(Count(lines, "receive buffer iio:device3 (cf-ad9361-lpc) closed", true), 1);
    // Every command is there as the client sent it.
    EXPECT_EQ(Count(lines, "PRINT"), 1);
    EXPECT_EQ(Count(lines, "WRITEBUF iio:device2 4096"), 1);
}

TEST_F(SimBoardLogFileTest, AttributeValuesStayOnOneLine) {
    Start(LoggedConfig());
    const struct {
        std::string value;
        std::string logged;
    } cases[] = {
        {"2450000000", "\"2450000000\""},
        {"RX 3 GAIN -6\r\nTX 3\tINT 2\n", "\"RX 3 GAIN -6\\r\\nTX 3\\tINT 2\\n\""},
        {"say \"hi\" \\ there\x01", "\"say \\\"hi\\\" \\\\ there\\x01\""},
        {"", "\"\""},
    };
    RawClient client(m_board->Port());
    ASSERT_TRUE(client.Connected());
    for (const auto& c : cases) {
        const std::string data = c.value + '\0';
        ASSERT_TRUE(
            client.Send("WRITE iio:device0 DEBUG loopback " + std::to_string(data.size()) + "\r\n" + data));
        client.ReadLine();
    }
    Stop();
    // The raw client's connection follows the fixture's IIO context.
    std::vector<std::string> values;
    for (const std::string& line : What(ReadLines(m_path), "#2")) {
        if (line.rfind("  value ", 0) == 0) {
            values.push_back(line.substr(8));
        }
    }
    ASSERT_EQ(values.size(), std::size(cases));
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i], cases[i].logged) << i;
    }
}

TEST_F(SimBoardLogFileTest, TheFileStopsAtItsLimitAndSaysSo) {
    CommandLog log;
    std::string error;
    ASSERT_TRUE(log.FollowInFile(m_path.string(), &error, 1000)) << error;
    for (int n = 0; n < 100; ++n) {
        log.Add(1, "READBUF iio:device3 32768");
    }
    const std::vector<std::string> lines = ReadLines(m_path);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines.back().find("log file limit reached: nothing more is written"), std::string::npos);
    EXPECT_LE(std::filesystem::file_size(m_path), 1000u + lines.back().size() + 1);
    // The records are not bounded by the file.
    EXPECT_EQ(log.Records().size(), 100u);
}

TEST_F(SimBoardLogFileTest, ABoardWhoseFileCannotBeMadeDoesNotStart) {
    SimBoardConfig config = QuietConfig();
    config.logFile = (m_dir / "missing" / "board.log").string();
    SimBoard board(config);
    EXPECT_FALSE(board.Start());
    EXPECT_NE(board.LastError().find("Cannot create the log file"), std::string::npos) << board.LastError();
    EXPECT_EQ(board.Port(), 0);
}

}  // namespace
}  // namespace simboard
