// "Instrument Connection" in the whole application on the Qt display server, offscreen: the address the user
// types is where the next run connects, through the real instrument manager, to a simulated board on the IIO
// default port (the address control carries no port), and "Apply" with the address left as shown keeps a
// board on a port of its own reachable. The first board takes port 30431 itself, so this test holds the
// CTest resource lock "simboard-30431" and no other test shares the port.
#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest/QTest>

#include "platform/qt/QtAddressEdit.h"
#include "resources/InstrDialogs.h"
#include "tests/app/AppQtTestSupport.h"
#include "tools/simboard/SimBoard.h"

using namespace appqttest;

namespace {

constexpr uint16_t kIIODefaultPort = 30431;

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
