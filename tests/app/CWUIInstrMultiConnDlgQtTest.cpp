// "Instrument Connection" in the whole application on the Qt display server, offscreen: the address the user
// types is where the next run connects, through the real instrument manager, to a simulated board on the IIO
// default port (the port field left empty), a port typed in its field reaches a board on a port of its own,
// and "Apply" with the address left as shown keeps such a board reachable.
//
// The first board needs port 30431, which the demonstration's board or an IIO daemon of this machine may
// hold. Where the process may (as root, in CI), it takes a network namespace of its own before the first
// test starts a thread, with a loopback interface of its own on which the port is free; elsewhere the board
// takes the machine's port, under the CTest resource lock "simboard-30431", and a test that finds the port
// held by another program is skipped with the name of that program. The namespace is taken in a GoogleTest
// environment of this file's own, which gives the file an executable of its own: no other file's tests run
// in it.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest/QTest>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/qt/QtAddressEdit.h"
#include "resources/InstrDialogs.h"
#include "tests/app/AppQtTestSupport.h"
#include "tools/simboard/SimBoard.h"

using namespace appqttest;

namespace {

constexpr uint16_t kIIODefaultPort = 30431;

// Brings up the loopback interface of the calling thread's network namespace.
bool BringUpLoopback() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

// A network namespace of the process's own, taken while only the main thread runs, so that every thread
// started later is in it; false (and the machine's network kept) where the process may not take one.
bool TakeOwnNetwork() {
    const int machine = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (machine < 0)
        return false;
    bool own = ::unshare(CLONE_NEWNET) == 0;
    if (own && !BringUpLoopback()) {
        own = false;
        ::setns(machine, CLONE_NEWNET);
    }
    ::close(machine);
    return own;
}

class OwnNetworkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { taken = TakeOwnNetwork(); }
    static inline bool taken = false;
};

::testing::Environment* const kOwnNetwork = ::testing::AddGlobalTestEnvironment(new OwnNetworkEnvironment);

bool PortInUse(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool inUse =
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
    ::close(fd);
    return inUse;
}

// The programs that listen on the port of 127.0.0.1 (or of every address), as "name (process N)"; empty
// when none is found, or none that this user may see.
std::string ListenersOf(uint16_t port) {
    std::vector<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            const size_t colon = local.rfind(':');
            if (state == "0A" && colon != std::string::npos &&
                std::stoul(local.substr(colon + 1), nullptr, 16) == port)
                inodes.push_back("socket:[" + inode + "]");
        }
    }
    std::string holders;
    DIR* processes = ::opendir("/proc");
    for (dirent* entry; processes && (entry = ::readdir(processes)) != nullptr;) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        DIR* fds = ::opendir(("/proc/" + pid + "/fd").c_str());
        for (dirent* fd; fds && (fd = ::readdir(fds)) != nullptr;) {
            char target[64] = {};
            const std::string link = "/proc/" + pid + "/fd/" + fd->d_name;
            if (::readlink(link.c_str(), target, sizeof target - 1) <= 0 ||
                std::find(inodes.begin(), inodes.end(), target) == inodes.end())
                continue;
            std::string name;
            std::getline(std::ifstream("/proc/" + pid + "/comm"), name);
            holders += (holders.empty() ? "" : ", ") + name + " (process " + pid + ")";
            break;
        }
        if (fds)
            ::closedir(fds);
    }
    if (processes)
        ::closedir(processes);
    return holders;
}

size_t CapturesServed(const simboard::SimBoard& board) {
    size_t n = 0;
    for (const std::string& line : board.CommandLines())
        n += line.rfind("READBUF", 0) == 0;
    return n;
}

struct ConnDlgQt : AppQtFixture {
    // The address the instrument manager keeps for the next connection; false when it cannot be asked.
    bool KeptAddress(std::wstring* kept) {
        const std::string error = OffGui([&] {
            void* p = nullptr;
            g_pInstrMgrThread->GetParam(&p, kInstrParamSettings);
            *kept = static_cast<const CKInstrIIOMultiXcvrSettings*>(p)->ipAddress;
        });
        EXPECT_EQ(error, "");
        return error.empty();
    }
};

}  // namespace

TEST_F(ConnDlgQt, TheAddressTypedIsWhereTheNextRunConnectsOnTheDefaultPort) {
    simboard::SimBoardConfig config;
    config.port = kIIODefaultPort;
    config.pace = false;
    config.noiseDb = -400.0;
    config.targets = {{150.0, -20.0}};
    if (!OwnNetworkEnvironment::taken && PortInUse(kIIODefaultPort)) {
        const std::string holders = ListenersOf(kIIODefaultPort);
        GTEST_SKIP()
            << "Port " << kIIODefaultPort << " of 127.0.0.1 is held by "
            << (holders.empty() ? "another program (an IIO daemon, or the demonstration's board)" : holders)
            << ", and this process may not take a network namespace of its own (that takes CAP_SYS_ADMIN).";
    }
    simboard::SimBoard board(config);
    ASSERT_TRUE(board.Start()) << board.LastError();
    PrepareRun(L"192.168.2.1", kRepeatTypeSingle, 1.0f);

    MenuAction(32757)->trigger();  // "Connection..."
    ASSERT_TRUE(test::PumpQtUntil([&] { return DialogVisible(kDlgInstrConnection); }));
    plat::QtDialog* d = Dialog(kDlgInstrConnection);
    auto* address = dynamic_cast<plat::QtAddressEdit*>(d->Item(res::kConnIPAddress));
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(test::PumpQtUntil([&] { return address->Address() == 0xC0A80201u; }));  // the stored address
    const char* const typed[] = {"127", "0", "0", "1"};
    for (int field = 0; field < 4; ++field) {
        address->Field(field)->selectAll();
        QTest::keyClicks(address->Field(field), typed[field]);
    }
    static_cast<QAbstractButton*>(d->Item(res::kConnApply))->click();
    ASSERT_TRUE(test::PumpQtUntil([&] { return !d->isVisible(); }));

    ToolbarAction(32779)->trigger();  // "LFM Mode"
    ToolbarAction(32700)->trigger();  // "Start"
    EXPECT_TRUE(
        test::PumpQtUntil([&] { return Pane(kStatusPaneConnection)->text() == "LAN:127.0.0.1"; }, 30000))
        << Pane(kStatusPaneConnection)->text().toStdString();
    EXPECT_TRUE(test::PumpQtUntil([&] { return CapturesServed(board) >= 1; }, 30000));
    EXPECT_EQ(Pane(kStatusPaneInstrModel)->text(), "FMCOMMS3");
    EXPECT_EQ(ErrorDialogsShown(), 0);

    // What the instrument manager keeps is the typed address, without a port.
    std::wstring kept;
    ASSERT_TRUE(KeptAddress(&kept));
    EXPECT_EQ(kept, L"127.0.0.1");
}

TEST_F(ConnDlgQt, ApplyWithTheAddressAsShownKeepsTheBoardsOwnPort) {
    simboard::SimBoardConfig config;
    config.pace = false;
    config.noiseDb = -400.0;
    config.targets = {{150.0, -20.0}};
    simboard::SimBoard board(config);  // on a free port, never the default one
    ASSERT_TRUE(board.Start()) << board.LastError();
    ASSERT_NE(board.Port(), kIIODefaultPort);
    const std::wstring stored = L"127.0.0.1:" + std::to_wstring(board.Port());
    PrepareRun(stored, kRepeatTypeSingle, 1.0f);

    MenuAction(32757)->trigger();  // "Connection..."
    ASSERT_TRUE(test::PumpQtUntil([&] { return DialogVisible(kDlgInstrConnection); }));
    plat::QtDialog* d = Dialog(kDlgInstrConnection);
    auto* address = dynamic_cast<plat::QtAddressEdit*>(d->Item(res::kConnIPAddress));
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(test::PumpQtUntil([&] { return address->Address() == 0x7F000001u; }));
    static_cast<QAbstractButton*>(d->Item(res::kConnApply))->click();
    ASSERT_TRUE(test::PumpQtUntil([&] { return !d->isVisible(); }));

    std::wstring kept;
    ASSERT_TRUE(KeptAddress(&kept));
    EXPECT_EQ(kept, stored);

    ToolbarAction(32779)->trigger();  // "LFM Mode"
    ToolbarAction(32700)->trigger();  // "Start"
    EXPECT_TRUE(test::PumpQtUntil([&] { return CapturesServed(board) >= 1; }, 30000));
    EXPECT_EQ(ErrorDialogsShown(), 0);
}

TEST_F(ConnDlgQt, ThePortTypedInItsFieldIsWhereTheNextRunConnects) {
    simboard::SimBoardConfig config;
    config.pace = false;
    config.noiseDb = -400.0;
    config.targets = {{150.0, -20.0}};
    simboard::SimBoard board(config);  // on a free port, never the default one
    ASSERT_TRUE(board.Start()) << board.LastError();
    ASSERT_NE(board.Port(), kIIODefaultPort);
    PrepareRun(L"192.168.2.1", kRepeatTypeSingle, 1.0f);

    MenuAction(32757)->trigger();  // "Connection..."
    ASSERT_TRUE(test::PumpQtUntil([&] { return DialogVisible(kDlgInstrConnection); }));
    plat::QtDialog* d = Dialog(kDlgInstrConnection);
    auto* address = dynamic_cast<plat::QtAddressEdit*>(d->Item(res::kConnIPAddress));
    auto* port = dynamic_cast<QLineEdit*>(d->Item(res::kConnPort));
    ASSERT_NE(address, nullptr);
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(test::PumpQtUntil([&] { return address->Address() == 0xC0A80201u; }));
    EXPECT_EQ(port->text(), "");  // the stored address has none
    const char* const typed[] = {"127", "0", "0", "1"};
    for (int field = 0; field < 4; ++field) {
        address->Field(field)->selectAll();
        QTest::keyClicks(address->Field(field), typed[field]);
    }
    QTest::keyClicks(port, QString::number(board.Port()));
    static_cast<QAbstractButton*>(d->Item(res::kConnApply))->click();
    ASSERT_TRUE(test::PumpQtUntil([&] { return !d->isVisible(); }));

    std::wstring kept;
    ASSERT_TRUE(KeptAddress(&kept));
    EXPECT_EQ(kept, L"127.0.0.1:" + std::to_wstring(board.Port()));

    ToolbarAction(32779)->trigger();  // "LFM Mode"
    ToolbarAction(32700)->trigger();  // "Start"
    EXPECT_TRUE(test::PumpQtUntil([&] { return CapturesServed(board) >= 1; }, 30000));
    EXPECT_EQ(ErrorDialogsShown(), 0);

    // Shown again: the port has stayed in its field.
    MenuAction(32757)->trigger();
    ASSERT_TRUE(test::PumpQtUntil([&] { return DialogVisible(kDlgInstrConnection); }));
    EXPECT_TRUE(test::PumpQtUntil([&] { return port->text() == QString::number(board.Port()); }));
}
