// The GUI never waits on the UI manager: while a dialog's "Apply" waits on an engine that sits in the paced
// wait of a "Continuous Paced" run on the simulated board, the main window and the GUI keep answering, a menu
// request for another dialog waits in the UI manager's queue, and both complete, in order, once the engine
// answers. The whole application runs on the Qt display server, offscreen.
#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest/QTest>

#include "resources/AppDialogs.h"
#include "tests/app/AppQtTestSupport.h"
#include "tools/simboard/SimBoard.h"

using namespace appqttest;

namespace {

// Long enough that a run's processing ends well inside it and the probes below are answered before it does;
// the conditions are checked against the engine's own progress, not against a clock.
constexpr float kPace = 4.0f;  // s

size_t CapturesServed(const simboard::SimBoard& board) {
    size_t n = 0;
    for (const std::string& line : board.CommandLines())
        n += line.rfind("READBUF", 0) == 0;
    return n;
}

struct GuiNeverWaitsQt : AppQtFixture {};

}  // namespace

TEST_F(GuiNeverWaitsQt, AnApplyHeldByTheEnginesPacedWaitLeavesTheMainWindowAndTheGuiAnswering) {
    simboard::SimBoardConfig config;
    config.pace = false;
    config.noiseDb = -400.0;
    config.targets = {{150.0, -20.0}};
    simboard::SimBoard board(config);
    ASSERT_TRUE(board.Start()) << board.LastError();
    PrepareRun(L"127.0.0.1:" + std::to_wstring(board.Port()), kRepeatTypeContinuousPaced, kPace);

    // The user opens "Repeat..." first: it shows the engine's record.
    MenuAction(32729)->trigger();
    ASSERT_TRUE(Pump([&] { return DialogVisible(kDlgRepeat); }));
    plat::QtDialog* repeat = Dialog(kDlgRepeat);
    auto* pace = static_cast<QLineEdit*>(repeat->Item(res::kRepeatPace));
    ASSERT_TRUE(Pump([&] { return pace->text() == "4.000"; }));

    ToolbarAction(32779)->trigger();  // "LFM Mode"
    ToolbarAction(32700)->trigger();  // "Start"
    ASSERT_TRUE(Pump([&] { return CapturesServed(board) >= 1; }, 30000));
    // The iteration's processing ends long before the next capture is due: the engine is in its paced wait.
    Pump([] { return false; }, 1500);
    const size_t captures = CapturesServed(board);

    static_cast<QAbstractButton*>(repeat->Item(res::kRepeatApply))->click();
    MenuAction(32757)->trigger();  // "Connection...", queued behind the Apply
    // The application thread hands a status text to the GUI, which shows it.
    plat::PostMessage(main, kWmSetStatusText, 0, 4, L"probe");
    ASSERT_TRUE(Pump([&] { return Pane(4)->text() == "probe"; }, 10000));
    // A dialog of the waiting thread still takes typing.
    auto* number = static_cast<QLineEdit*>(repeat->Item(res::kRepeatNumber));
    number->selectAll();
    QTest::keyClicks(number, "7");
    EXPECT_EQ(number->text(), "7");
    // All of that happened inside one paced wait: no capture since, the Apply still waiting on the engine
    // and the connection dialog's request still in the UI manager's queue.
    EXPECT_EQ(CapturesServed(board), captures);
    EXPECT_TRUE(repeat->isVisible());
    EXPECT_FALSE(DialogVisible(kDlgInstrConnection));

    // The engine answers when its wait ends: the Apply completes and hides its dialog, then the
    // connection dialog shows.
    ASSERT_TRUE(Pump([&] { return DialogVisible(kDlgInstrConnection); }, 30000));
    EXPECT_FALSE(repeat->isVisible());
    EXPECT_EQ(ErrorDialogsShown(), 0);
    ToolbarAction(32701)->trigger();  // "Stop"
}
