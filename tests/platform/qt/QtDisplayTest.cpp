// End-to-end tests of the Qt display server: owners post requests, the test's main thread is the GUI
// thread and pumps Qt events, and the owners' queues show what the GUI told them.
#include "platform/qt/QtDisplay.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/Dialog.h"
#include "platform/UiThread.h"
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtFrame.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"

using namespace plat;

namespace {

using guitest::Click;
using guitest::Inbox;
using test::PumpQtUntil;

// Returns the first visible top-level message box, or null if there is none. Tests use it both to
// wait for a box and to take hold of it.
QMessageBox* OpenBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Finds a toolbar action by the item id stored in its kItemIdProperty, or returns null. The widget
// must be a QtFrame.
QAction* ToolbarAction(QWidget* frame, int id) {
    for (QAction* action : static_cast<QtFrame*>(frame)->ToolBar()->actions())
        if (action->property(kItemIdProperty).toInt() == id)
            return action;
    return nullptr;
}

FrameDesc ToolbarFrame(const wchar_t* title, RECT rect, int buttonId) {
    FrameDesc desc;
    desc.title = title;
    desc.rect = rect;
    // One checkable toolbar button, id buttonId, with text and tooltip. Tests use it to send
    // WM_COMMAND from a frame.
    desc.toolbar = {{buttonId, L"Run", L"Start the sweep", true}};
    return desc;
}

// A 200 by 100 dialog-unit dialog with ids 10 to 13 plus OK and Cancel. The list box disables
// selection and has both scroll bars.
const DialogTemplate kSettings{"Settings",
                               L"Settings",
                               200,
                               100,
                               L"Sans Serif",
                               8,
                               true,
                               {
                                   {ItemKind::Static, 10, L"Name:", 5, 5, 40, 8},
                                   {ItemKind::Edit, 11, L"", 50, 5, 100, 12},
                                   {ItemKind::ListBox, 12, L"", 5, 20, 150, 50,
                                    kItemBorder | kItemVScroll | kItemHScroll | kItemNoSelection},
                                   {ItemKind::DefaultButton, IDOK, L"OK", 160, 5, 35, 14},
                                   {ItemKind::Button, IDCANCEL, L"Cancel", 160, 22, 35, 14},
                                   {ItemKind::CheckBox, 13, L"Loud", 5, 75, 50, 10},
                               }};

using QtDisplayTest = guitest::QtDisplayFixture;

TEST_F(QtDisplayTest, FrameShowsMenuToolbarStatusAndHostsChildFrames) {
    Inbox owner;
    FrameDesc desc = ToolbarFrame(L"Main", RECT{40, 30, 440, 330}, 201);
    // An entry with id 0 and empty text becomes a separator, as the menu check below expects.
    desc.menu = {{0, L"&File", {{101, L"&Open", {}}, {0, L"", {}}, {102, L"E&xit", {}}}}};
    desc.statusPanes = 3;
    display->CreateFrame(1000, owner.queue, desc);
    FrameDesc child;
    child.title = L"Plot";
    child.parent = 1000;
    child.rect = RECT{5, 40, 205, 160};
    display->CreateFrame(1001, owner.queue, child);
    display->SetStatusText(1000, 1, L"Ready");
    display->CheckToolbarButton(1000, 201, true);
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(1001) && display->WidgetOf(1001)->isVisible(); }));

    auto* frame = static_cast<QtFrame*>(display->WidgetOf(1000));
    EXPECT_TRUE(frame->isWindow());
    EXPECT_EQ(frame->windowTitle(), "Main");
    // RECT is left, top, right and bottom, so {40, 30, 440, 330} gives a 400 by 300 frame at (40,
    // 30).
    EXPECT_EQ(frame->frameGeometry(), QRect(40, 30, 400, 300));  // the offscreen system adds no border
    EXPECT_EQ(frame->findChild<QLabel*>("pane1")->text(), "Ready");
    // The three status panes are labels named "pane0" onward, so pane 1 holds "Ready".
    EXPECT_EQ(frame->findChildren<QLabel*>(QRegularExpression("^pane")).size(), 3);
    QAction* run = ToolbarAction(frame, 201);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isCheckable());
    EXPECT_TRUE(run->isChecked());
    EXPECT_EQ(run->toolTip(), "Start the sweep");

    // The client area spans everything below the menu bar; the owner learns its size.
    auto* menuBar = frame->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    QtClientArea* client = frame->Client();
    EXPECT_EQ(menuBar->height(), FrameMetrics::kMenuBar);
    EXPECT_EQ(client->width(), frame->width());
    // Only the menu bar takes height from the frame here. The client gets the rest at full width.
    EXPECT_EQ(client->height() + menuBar->height(), frame->height());
    EXPECT_TRUE(PumpQtUntil([&] {
        // Last is used because earlier WM_SIZE messages may carry sizes from before the final
        // layout. The size is packed with PackPoint(width, height).
        const Msg* size = owner.Last(WM_SIZE, 1000);
        return size && size->lParam == PackPoint(client->width(), client->height());
    }));

    // A child frame sits in the parent's client area at its client coordinates.
    QWidget* plot = display->WidgetOf(1001);
    EXPECT_TRUE(client->isAncestorOf(plot));
    // The child's RECT {5, 40, 205, 160} means position (5, 40) and size 200 by 120, relative to
    // the parent's client area.
    EXPECT_EQ(QRect(plot->mapTo(client, QPoint(0, 0)), plot->size()), QRect(5, 40, 200, 120));
    display->MoveWindow(1001, RECT{0, 50, 100, 150});
    // {0, 50, 100, 150} gives a geometry of (0, 50) with size 100 by 100.
    ASSERT_TRUE(PumpQtUntil([&] { return plot->geometry() == QRect(0, 50, 100, 100); }));
    EXPECT_EQ(plot->mapTo(client, QPoint(0, 0)), QPoint(0, 50));

    // Commands from the menu and the toolbar, and a close the owner has to decide on.
    QMenu* file = menuBar->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 3);
    EXPECT_TRUE(file->actions().at(1)->isSeparator());
    file->actions().at(2)->trigger();
    run->trigger();
    // A close only asks the owner with WM_CLOSE, wParam 0. The frame stays visible until the owner
    // destroys it.
    frame->close();
    ASSERT_NE(owner.WaitFor(WM_CLOSE, 0), nullptr);
    EXPECT_TRUE(frame->isVisible());
    std::vector<WPARAM> commands;
    for (const Msg& m : owner.got)
        if (m.message == WM_COMMAND || m.message == WM_CLOSE) {
            EXPECT_EQ(m.hwnd, 1000u);
            // WM_CLOSE is recorded as 0 so that the commands and the close can be compared in one
            // ordered list.
            commands.push_back(m.message == WM_CLOSE ? 0 : m.wParam);
        }
    EXPECT_EQ(commands, (std::vector<WPARAM>{MakeWParam(102, 0), MakeWParam(201, 0), 0}));

    // Destroying the parent takes the child; repeated and unknown destroys are harmless.
    QPointer<QWidget> gone = frame;
    QPointer<QWidget> goneChild = plot;
    display->DestroyWindow(1000);
    // Second destroy of the same handle and a destroy of unknown 4242 must leave the display
    // working.
    display->DestroyWindow(1000);
    display->DestroyWindow(4242);
    ASSERT_TRUE(PumpQtUntil([&] { return !gone && !goneChild; }));
    EXPECT_EQ(display->WidgetOf(1000), nullptr);
    EXPECT_EQ(display->WidgetOf(1001), nullptr);
}

// The owner's side of the test dialog: it fills the list when it opens and records what it receives.
class SettingsDialog : public Dialog {
public:
    SettingsDialog() : Dialog(kSettings) {}
    std::atomic<HWND> shown{0};
    std::vector<Msg> received;

protected:
    void OnInitDialog() override {
        // An extent of 800 pixels lets the list scroll horizontally at least 800 minus the
        // viewport width.
        SetListHorizontalExtent(12, 800);
        SetListItems(12, {L"first line", L"second line"});
        shown = GetHwnd();
    }
    LRESULT WindowProc(const Msg& msg) override {
        received.push_back(msg);
        return Dialog::WindowProc(msg);
    }
};

TEST_F(QtDisplayTest, ModalDialogTakesInputAndBlocksOnlyItsOwnersOtherWindows) {
    SettingsDialog dialog;
    std::atomic<HWND> frameHwnd{0};
    std::atomic<bool> done{false};
    int result = 0;
    int blockedCommands = -1;
    bool unblocked = false;
    // The owner thread has its own frame with its own queue and opens the dialog modally over it.
    // After DoModal returns it counts the commands the frame got while blocked, then waits for the
    // single one the GUI thread sends afterwards.
    std::thread owner([&] {
        test::RecordingWindow frame;
        display->CreateFrame(frame.GetHwnd(), MessageQueue::ForCurrentThread(),
                             ToolbarFrame(L"Owner", RECT{0, 0, 300, 200}, 301));
        frameHwnd = frame.GetHwnd();
        result = dialog.DoModal(frame.GetHwnd());
        blockedCommands = frame.Count(WM_COMMAND);
        unblocked = test::WaitUntil([&] { return frame.Count(WM_COMMAND) == 1; });
        display->DestroyWindow(frame.GetHwnd());
        done = true;
    });
    Inbox other;
    // A second owner's frame uses the same toolbar id 301. Only the dialog owner's frame may be
    // blocked.
    display->CreateFrame(1050, other.queue, ToolbarFrame(L"Other", RECT{300, 0, 600, 200}, 301));

    ASSERT_TRUE(PumpQtUntil([&] {
        HWND hwnd = dialog.shown;
        auto* d = static_cast<QtDialog*>(display->WidgetOf(hwnd));
        return d && d->isVisible() && static_cast<QListWidget*>(d->Item(12))->count() == 2 &&
               display->WidgetOf(1050);
    }));
    HWND hwnd = dialog.shown;
    auto* d = static_cast<QtDialog*>(display->WidgetOf(hwnd));
    EXPECT_EQ(d->windowTitle(), "Settings");
    // A modal dialog is kept above other windows.
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    QSize base = QtDialog::BaseUnits(d->font());
    // Size is in dialog units: a quarter of the base width and an eighth of the base height. With
    // a base of 6 by 13, 200 by 100 units give 300 by 163 pixels after rounding.
    EXPECT_EQ(d->size(), QSize(qRound(200 * base.width() / 4.0), qRound(100 * base.height() / 8.0)));
    EXPECT_EQ(d->findChild<QWidget*>("11")->geometry(),
              QRect(qRound(50 * base.width() / 4.0), qRound(5 * base.height() / 8.0),
                    qRound(100 * base.width() / 4.0), qRound(12 * base.height() / 8.0)));

    auto* list = d->findChild<QListWidget*>("12");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item(0)->text(), "first line");
    EXPECT_EQ(list->item(1)->text(), "second line");
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_GE(list->horizontalScrollBar()->maximum(), 800 - list->viewport()->width());

    // The owner's frame refuses input while its dialog is open; another owner's frame does not.
    QAction* ownerRun = ToolbarAction(display->WidgetOf(frameHwnd), 301);
    QAction* otherRun = ToolbarAction(display->WidgetOf(1050), 301);
    int blockedTriggers = 0;
    // Counts trigger signals, so a click the blocked frame refuses shows as 0.
    QObject::connect(ownerRun, &QAction::triggered, [&] { ++blockedTriggers; });
    Click(static_cast<QtFrame*>(display->WidgetOf(frameHwnd))->ToolBar()->widgetForAction(ownerRun));
    EXPECT_EQ(blockedTriggers, 0);
    // Triggering the action directly skips the input block. The command must still not reach the
    // owner, which blockedCommands == 0 confirms later.
    ownerRun->trigger();  // even a command that gets through is not delivered
    Click(static_cast<QtFrame*>(display->WidgetOf(1050))->ToolBar()->widgetForAction(otherRun));
    EXPECT_NE(other.WaitFor(WM_COMMAND, MakeWParam(301, 0)), nullptr);

    // Typing, a check box and the OK button reach the owner in the order they happened.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, "h");
    QApplication::sendEvent(d->findChild<QLineEdit*>("11"), &key);
    Click(d->findChild<QCheckBox*>("13"));
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(hwnd) == nullptr; }));

    // Once the dialog is gone the owner's frame takes input again.
    ToolbarAction(display->WidgetOf(frameHwnd), 301)->trigger();
    ASSERT_TRUE(PumpQtUntil([&] { return done.load(); }));
    test::JoinWithin(owner, "the dialog's owner thread after its OK");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(blockedCommands, 0);
    EXPECT_TRUE(unblocked);
    // The owner's mirror of the edit, read after the join, holds the typed text.
    EXPECT_EQ(dialog.GetItemText(11), L"h");
    std::vector<std::pair<uint32_t, WPARAM>> seen;
    for (const Msg& m : dialog.received)
        seen.emplace_back(m.message, m.wParam);
    // The check box tells its new state; its click is the owner's to raise from it.
    std::vector<std::pair<uint32_t, WPARAM>> expected{
        {kWmControlText, 11}, {kWmControlValue, 13}, {WM_COMMAND, MakeWParam(IDOK, 0)}};
    EXPECT_EQ(seen, expected);
    // The check box notification carries its new state in lParam: 1 for checked.
    EXPECT_EQ(dialog.received.at(1).lParam, 1);
}

TEST_F(QtDisplayTest, ModelessDialogStaysHiddenUntilShownAndFollowsRequests) {
    Inbox owner;
    // Requests made before any pumping are queued and applied once the GUI thread runs them. False
    // keeps the dialog modeless and hidden.
    display->CreateDialog(1100, owner.queue, kSettings, 0, false);
    display->SetItemText(1100, 10, L"Label:");
    display->EnableItem(1100, IDCANCEL, false);
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(1100) != nullptr; }));
    auto* d = static_cast<QtDialog*>(display->WidgetOf(1100));
    ASSERT_TRUE(PumpQtUntil([&] { return !d->Item(IDCANCEL)->isEnabled(); }));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(d->Item(10))->text(), "Label:");
    display->ShowWindow(1100, true);
    ASSERT_TRUE(PumpQtUntil([&] { return d->isVisible(); }));
    // Escape asks for Cancel and the close box for a close; the dialog stays until the owner decides.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &escape);
    d->close();
    ASSERT_NE(owner.WaitFor(WM_CLOSE, 0), nullptr);
    EXPECT_NE(owner.Find(WM_COMMAND, MakeWParam(IDCANCEL, 0)), nullptr);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(QtDisplayTest, MessageBoxAnswersWithTheButtonTheUserPressed) {
    struct Case {
        uint32_t type;
        // Closing the box answers with its cancel-like choice: IDOK for an OK-only box and
        // IDCANCEL for OK and Cancel, as in the cases below.
        QMessageBox::StandardButton press;  // NoButton: the user closes the box
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        int answer;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, IDOK},
        {MB_OK | MB_ICONERROR, QMessageBox::NoButton, QMessageBox::Critical, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, QMessageBox::Warning,
         QMessageBox::Ok | QMessageBox::Cancel, IDCANCEL},
        {MB_OKCANCEL, QMessageBox::NoButton, QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel,
         IDCANCEL},
        {MB_YESNO | MB_TOPMOST, QMessageBox::Yes, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
         IDYES},
        {MB_YESNO | MB_ICONWARNING, QMessageBox::No, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
         IDNO},
    };
    Inbox owner;
    // Each case gets its own request id from 71 on, so a reply can't be mistaken for an earlier
    // case's.
    uint64_t request = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ++request;
        display->MessageBox(request, owner.queue, 0, L"The sweep has ended.", L"Radar", c.type);
        ASSERT_TRUE(PumpQtUntil([] { return OpenBox() != nullptr; }));
        QPointer<QMessageBox> box = OpenBox();
        EXPECT_EQ(box->text(), "The sweep has ended.");
        EXPECT_EQ(box->windowTitle(), "Radar");
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(bool(box->windowFlags() & Qt::WindowStaysOnTopHint), bool(c.type & MB_TOPMOST));
        // No answer may arrive before the user acts.
        EXPECT_EQ(owner.Find(kWmModalReply, request), nullptr);
        if (c.press == QMessageBox::NoButton)
            box->close();
        else
            box->button(c.press)->click();
        const Msg* reply = owner.WaitFor(kWmModalReply, request);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->lParam, c.answer);
        // Waits for the box to be deleted so that the next case's OpenBox finds the new box and
        // not this one.
        ASSERT_TRUE(PumpQtUntil([&] { return !box; }));
    }
}

TEST_F(QtDisplayTest, GrabWindowWritesThePngOrAnswersCancel) {
    Inbox owner;
    FrameDesc desc;
    desc.title = L"Shot";
    desc.rect = RECT{10, 10, 330, 210};
    display->CreateFrame(1200, owner.queue, desc);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string path = dir.filePath("shot.png").toStdString();
    // Three requests: a valid window and path, an unknown window 4242, and a path in a directory
    // that does not exist. Only the first may answer IDOK.
    display->GrabWindow(1, owner.queue, 1200, path);
    display->GrabWindow(2, owner.queue, 4242, dir.filePath("unknown.png").toStdString());
    display->GrabWindow(3, owner.queue, 1200, dir.filePath("missing/shot.png").toStdString());
    for (uint64_t request : {1, 2, 3})
        ASSERT_NE(owner.WaitFor(kWmModalReply, request), nullptr);
    EXPECT_EQ(owner.Find(kWmModalReply, 1)->lParam, IDOK);
    EXPECT_EQ(owner.Find(kWmModalReply, 2)->lParam, IDCANCEL);
    EXPECT_EQ(owner.Find(kWmModalReply, 3)->lParam, IDCANCEL);
    QWidget* frame = display->WidgetOf(1200);
    EXPECT_EQ(frame->frameGeometry(), QRect(10, 10, 320, 200));
    QImage image(QString::fromStdString(path));
    // 320 by 200 is the frame's own size, and the saved image must match it.
    EXPECT_EQ(image.size(), frame->size());  // the window's own pixels, without the system's border
    EXPECT_FALSE(image.isNull());
    EXPECT_FALSE(QFile::exists(dir.filePath("unknown.png")));
}

TEST_F(QtDisplayTest, BeginShutdownAnswersOpenAndNewModalRequestsAtOnce) {
    Inbox owner;
    display->MessageBox(5, owner.queue, 0, L"Still there?", L"Radar", MB_OKCANCEL);
    // True makes dialog 1300 modal. It and 1301 below are the two that receive WM_CLOSE at
    // shutdown.
    display->CreateDialog(1300, owner.queue, kSettings, 0, true);
    ASSERT_TRUE(PumpQtUntil([&] { return OpenBox() && display->WidgetOf(1300); }));
    QPointer<QMessageBox> box = OpenBox();

    // Answered by the calling thread itself: no owner depends on the GUI thread running any more.
    display->BeginShutdown();
    display->MessageBox(6, owner.queue, 0, L"Late", L"Radar", MB_OK);
    display->GrabWindow(7, owner.queue, 1300, "/nonexistent/late.png");
    display->CreateDialog(1301, owner.queue, kSettings, 0, true);
    EXPECT_EQ(owner.Find(kWmModalReply, 5)->lParam, IDCANCEL);
    EXPECT_EQ(owner.Find(kWmModalReply, 6)->lParam, IDCANCEL);
    EXPECT_EQ(owner.Find(kWmModalReply, 7)->lParam, IDCANCEL);
    int closes = 0;
    for (const Msg& m : owner.got)
        closes += m.message == WM_CLOSE;
    EXPECT_EQ(closes, 2);  // the open modal dialog and the new one

    // The open box disappears only when the GUI thread runs. The closing must not send a second
    // reply for request 5, and the new modal dialog must never be created.
    ASSERT_TRUE(PumpQtUntil([&] { return !box; }));
    EXPECT_EQ(display->WidgetOf(1301), nullptr);
    EXPECT_EQ(owner.Count(kWmModalReply, 5), 1);
    // The open modal dialog stays until its owner destroys it.
    ASSERT_NE(display->WidgetOf(1300), nullptr);
    display->DestroyWindow(1300);
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(1300) == nullptr; }));
}

TEST_F(QtDisplayTest, QuitFromAnotherThreadEndsTheEventLoop) {
    // After 5 seconds the loop exits with 1, so a lost quit shows as a failed check and not as a
    // hang.
    QTimer safetyNet;  // ends a loop that would otherwise hang; not a measurement
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    safetyNet.start(5000);
    // Quit is asked and its thread joined before exec starts. The request must therefore persist
    // until the loop runs, which then returns 0.
    std::thread quitter([this] { display->Quit(); });
    test::JoinWithin(quitter, "the thread that asks the display to quit");
    EXPECT_EQ(QApplication::exec(), 0);
}

// A user-interface thread that opens a frame, a dialog and a message box, and then waits.
class WindowOwner : public UiThread {
public:
    explicit WindowOwner(plat::Display* display) : m_display(display) {}

protected:
    // Every window request goes through this thread's queue, so the display ties all three to this
    // owner. Returning true keeps the thread in its message loop until it is told to quit.
    bool InitInstance() override {
        auto queue = MessageQueue::ForCurrentThread();
        m_display->CreateFrame(1400, queue, ToolbarFrame(L"Worker", RECT{0, 0, 200, 100}, 1));
        m_display->CreateDialog(1401, queue, kSettings, 1400, false);
        m_display->ShowWindow(1401, true);
        m_display->MessageBox(9, queue, 1400, L"Working", L"Radar", MB_OK);
        return true;
    }

private:
    plat::Display* m_display;
};

// When the worker thread ends with its windows still open, the display must remove its frame,
// dialog and box, and leave the survivor's frame alone.
TEST_F(QtDisplayTest, ThreadEndedRemovesOnlyThatOwnersWindows) {
    Inbox survivor;
    display->CreateFrame(1450, survivor.queue, ToolbarFrame(L"Main", RECT{0, 0, 200, 100}, 1));
    WindowOwner worker(display.get());
    ASSERT_TRUE(worker.CreateThread());
    ASSERT_TRUE(PumpQtUntil(
        [&] { return display->WidgetOf(1401) && display->WidgetOf(1401)->isVisible() && OpenBox(); }));
    QPointer<QWidget> frame = display->WidgetOf(1400);
    QPointer<QWidget> dialog = display->WidgetOf(1401);
    QPointer<QMessageBox> box = OpenBox();

    // Ends the worker's loop while its windows are still open. Their removal is then seen by
    // pumping the GUI thread.
    worker.PostQuitMessage();
    test::JoinWithin(worker, "the worker thread after its quit, its windows open");
    ASSERT_TRUE(PumpQtUntil([&] { return !frame && !dialog && !box; }));
    EXPECT_EQ(display->WidgetOf(1400), nullptr);
    EXPECT_EQ(display->WidgetOf(1401), nullptr);
    ASSERT_NE(display->WidgetOf(1450), nullptr);
    EXPECT_TRUE(display->WidgetOf(1450)->isVisible());
}

}  // namespace
