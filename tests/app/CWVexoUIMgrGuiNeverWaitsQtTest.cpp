// The GUI never waits on the UI manager: while a dialog's "Apply" waits on an engine that sits in the paced
// wait of a "Continuous Paced" run on the simulated board, the main window and the GUI keep answering, a menu
// request for another dialog waits in the UI manager's queue, and both complete, in order, once the engine
// answers: the user's "Stop" ends the wait, which is far longer than the test. The whole application runs
// on the Qt display server, offscreen.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "app/CWVexoResultsTable.h"
#include "app/CWVexoResultsThread.h"
#include "app/CWVexoResultsWndw.h"
#include "resources/AppDialogs.h"
#include "tests/app/AppQtTestSupport.h"
#include "tools/simboard/SimBoard.h"

using namespace appqttest;

namespace {

// Far longer than the test on any machine, so that the probes below all fall inside the paced wait that
// follows the first capture's processing; the test waits for the engine's own progress, never for a set
// time, and a stop ends the wait.
constexpr float kPace = 600.0f;  // s

size_t CapturesServed(const simboard::SimBoard& board) {
    size_t n = 0;
    for (const std::string& line : board.CommandLines())
        n += line.rfind("READBUF", 0) == 0;
    return n;
}

// The results window's table as its "Copy Text" gives it.
std::wstring CopiedResults(plat::HWND results) {
    QGuiApplication::clipboard()->clear();
    plat::PostMessage(results, plat::WM_COMMAND, plat::MakeWParam(kCmdResultsCopyText, 0));
    QString text;
    test::PumpQtUntil([&] {
        text = QGuiApplication::clipboard()->text();
        return !text.isEmpty();
    });
    return text.toStdWString();
}

// The table of a run that has no results yet.
std::wstring ClearedResults() {
    std::wstring text;
    CWVexoResultsTable::AppendText(CWVexoResultsData(), &text, CWVexoResultsTable::kTextBufferLength);
    return text;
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
    ASSERT_TRUE(test::PumpQtUntil([&] { return DialogVisible(kDlgRepeat); }));
    plat::QtDialog* repeat = Dialog(kDlgRepeat);
    auto* pace = static_cast<QLineEdit*>(repeat->Item(res::kRepeatPace));
    ASSERT_TRUE(test::PumpQtUntil([&] { return pace->text() == "600.000"; }));

    ToolbarAction(32779)->trigger();  // "LFM Mode"
    ToolbarAction(32700)->trigger();  // "Start"
    // The engine hands the results window its record as the last act of an iteration's processing, then
    // goes straight into its paced wait: the next capture is not due for seconds.
    const plat::HWND results = static_cast<CWVexoResultsThread*>(g_pResultsThread)->GetWindow()->GetHwnd();
    ASSERT_TRUE(test::PumpQtUntil([&] { return CopiedResults(results) != ClearedResults(); },
                                  test::kHangMilliseconds));
    const size_t captures = CapturesServed(board);

    static_cast<QAbstractButton*>(repeat->Item(res::kRepeatApply))->click();
    MenuAction(32757)->trigger();  // "Connection...", queued behind the Apply
    // The application thread hands a status text to the GUI, which shows it.
    plat::PostMessage(main, kWmSetStatusText, 0, 4, L"probe");
    ASSERT_TRUE(test::PumpQtUntil([&] { return Pane(4)->text() == "probe"; }, test::kHangMilliseconds));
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

    // The Apply's request reaches the engine's queue, where it waits for the pace.
    ASSERT_TRUE(test::PumpQtUntil([&] { return g_pEngineThread->HasMessage(kMsgSetParam); },
                                  test::kHangMilliseconds));
    EXPECT_EQ(CapturesServed(board), captures);
    EXPECT_TRUE(repeat->isVisible());

    // The user's "Stop" ends the wait and the engine answers: the Apply completes and hides its dialog,
    // then the connection dialog shows.
    ToolbarAction(32701)->trigger();
    ASSERT_TRUE(
        test::PumpQtUntil([&] { return DialogVisible(kDlgInstrConnection); }, test::kHangMilliseconds));
    EXPECT_FALSE(repeat->isVisible());
    EXPECT_EQ(ErrorDialogsShown(), 0);
    ToolbarAction(32701)->trigger();  // "Stop"
}
