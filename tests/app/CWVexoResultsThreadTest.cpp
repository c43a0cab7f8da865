// The results thread and window on a headless display server: creation, drawing by pixel probes, the
// parameters and messages with their errors, the context menu and clipboard, and the "Results:" keys.
#include "app/CWVexoResultsThread.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QImage>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CWVexoMessageIds.h"
#include "app/CWVexoResultsTable.h"
#include "core/CKAppSettings.h"
#include "platform/Text.h"
#include "tests/app/ResultsTestSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/ui/ThreadSettingsSupport.h"
#include "ui/CWThreadMessages.h"

namespace {

::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new resultstest::QtApplicationEnvironment);

using resultstest::DarkPixels;
using resultstest::FirstDarkColumn;

// Each test gets a recording headless display, a recording main window, a temporary folder named
// after the process and a started results thread. SetUp waits until the thread has posted exactly
// one kWmThreadReady to the main window before it reads the window handle. TearDown quits and
// joins the thread first. It then requires that the display logged no errors, and only after that
// undoes the installs and removes the folder.
struct ResultsFixture : ::testing::Test {
    void SetUp() override {
        plat::Display::Install(&display);
        plat::SetMainWindow(mainWindow.GetHwnd());
        dir = std::filesystem::temp_directory_path() / ("vexo_results_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        thread = new CWVexoResultsThread(L"Results", kIcon);
        ASSERT_TRUE(thread->Start());
        // The thread's window exists only once the ready message has come, so reading hwnd any
        // earlier could get no window.
        ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmThreadReady) == 1; }));
        hwnd = thread->GetWindow()->GetHwnd();
    }
    void TearDown() override {
        if (thread) {
            thread->PutMessage(kMsgQuit);
            // Deleting the thread object is done only after the join, so the thread is never freed
            // while it still runs.
            test::JoinWithin(*thread, "the results thread after its quit");
            delete thread;
        }
        EXPECT_EQ(display.Errors(), std::vector<std::string>{});
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }

    // A waiting GetParam is a round trip through the thread's queue, which is why Sync also uses
    // it as a barrier.
    bool Visible() {
        bool visible = false;
        thread->GetParam(&visible, kResultsParamVisible);
        return visible;
    }
    // Every queue message posted before has been served (a waiting get), and every window message posted
    // before, also by those, has been handled.
    void Sync() {
        Visible();
        ASSERT_TRUE(display.Barrier(hwnd));
    }
    void SetRecord(const CWVexoResultsData& data) {
        thread->SetParam(static_cast<void*>(const_cast<CWVexoResultsData*>(&data)), kResultsParamData);
        // Setting the record alone is not shown in the image; the redraw message and then the Sync
        // make the drawing current before any pixel probe.
        thread->PutMessage(kMsgResultsRedraw);
        Sync();
    }
    // A user's command; the user sees the window first (input reaches only a shown window).
    void Command(int id) {
        if (!Visible())
            thread->SetParam(true, kResultsParamVisible);
        ASSERT_TRUE(display.UserCommand(hwnd, id));
        Sync();
    }
    // The copy goes through the user command path, so the window is shown first, as Command
    // requires.
    std::wstring CopyText() {
        Command(kCmdResultsCopyText);
        return display.ClipboardText();
    }
    plat::SharedImage Image() {
        Sync();
        return display.WindowState(hwnd).image;
    }
    plat::HeadlessDisplay::WindowRecord Record() { return display.WindowState(hwnd); }
    // The messages of the error dialogs shown since `before` dialogs.
    std::vector<std::wstring> WaitForErrors(size_t before, size_t count = 1) {
        std::vector<std::wstring> messages;
        // Polls for up to 5000 ms. Each poll rebuilds the list from every error dialog at index
        // `before` or later, reading the items of list control 1001. The messages are returned
        // even on a timeout, so the caller's comparison reports what did or did not appear.
        display.WaitFor(
            [&] {
                auto all = display.WindowsWithTemplate("ErrorDialog");
                messages.clear();
                for (size_t i = before; i < all.size(); ++i)
                    for (const std::wstring& line : all[i].listItems[1001])
                        messages.push_back(line);
                return messages.size() >= count;
            },
            5000);
        return messages;
    }
    size_t Errors() { return display.WindowsWithTemplate("ErrorDialog").size(); }
    std::wstring SettingsFile(const char* name) { return (dir / name).wstring(); }
    std::string ReadFile(const std::wstring& name) {
        std::ifstream in{std::filesystem::path(name)};
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Writes a settings file holding the lines.
    std::wstring WriteSettings(const char* name, const std::vector<std::string>& lines) {
        std::ofstream out(dir / name);
        out << "Settings File v1\n";
        for (const std::string& line : lines)
            out << line << "\n";
        return SettingsFile(name);
    }
    // The settings object lives on this stack frame and only its address travels in the message.
    // Waiting for one more kWmRecallSettingsDone than before keeps it alive until the thread is
    // done with it.
    void Recall(const std::wstring& name) {
        CKAppSettings settings;
        settings.SetFileName(name.c_str());
        const int done = mainWindow.Count(kWmRecallSettingsDone);
        thread->PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&settings));
        ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmRecallSettingsDone) == done + 1; }));
        Sync();
    }
    // As with Recall, the settings object must outlive the message, so the method waits for the
    // next kWmSaveSettingsDone; no window Sync is needed since only the file is read afterwards.
    void Save(const std::wstring& name) {
        CKAppSettings settings;
        settings.SetFileName(name.c_str());
        settings.ResetContents();
        const int done = mainWindow.Count(kWmSaveSettingsDone);
        thread->PutMessage(kMsgSaveSettings, reinterpret_cast<uint64_t>(&settings));
        ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmSaveSettingsDone) == done + 1; }));
    }
    // Reads the checked ids from the window's menu after a Sync, so any font command sent just
    // before is already reflected.
    std::vector<int> CheckedItems() {
        Sync();
        std::vector<int> checked;
        for (const plat::MenuItem& item : thread->GetWindow()->GetMenu())
            if (item.checked)
                checked.push_back(item.id);
        return checked;
    }

    // A one-pixel, one-colour icon. The frame description is later compared against the same kIcon
    // value.
    static constexpr const char* kIconRows[] = {"1 1 1 1", ". c #000000", "."};
    static constexpr plat::Xpm kIcon = kIconRows;

    resultstest::RecordingDisplay display;
    test::RecordingWindow mainWindow;
    CWVexoResultsThread* thread = nullptr;
    plat::HWND hwnd = 0;
    std::filesystem::path dir;
};

CWVexoResultsData SampleRecord() {
    CWVexoResultsData data;
    data.valid = 1;
    data.carrierFrequency = 2.4e9;
    data.chirpBandwidth = 20e6;
    data.chirpDuration = 1e-5;
    data.rangeResolution = 7.4948f;
    data.maximumRange = 200.0f;
    data.timeDelay = 1.0007e-6;
    data.rangeAtPeak = 150.0;
    return data;
}

}  // namespace

// The outer rectangle is 400 by 400. The drawing surface is the client area: 8 less in width and
// 22 + 8 less in height, so 392 by 370.
TEST_F(ResultsFixture, TheWindowIsCreatedHiddenAsAChildOfTheMainWindow) {
    const plat::HeadlessDisplay::WindowRecord record = Record();
    EXPECT_EQ(record.title, L"Results");
    EXPECT_FALSE(record.visible);
    EXPECT_EQ(record.parent, mainWindow.GetHwnd());
    EXPECT_EQ(record.rect, (RECT{100, 100, 500, 500}));
    const plat::FrameDesc desc = display.LastFrameDesc();
    EXPECT_EQ(desc.icon, kIcon);
    EXPECT_TRUE(desc.maximizeBox);
    EXPECT_FALSE(desc.minimizeBox);
    EXPECT_TRUE(desc.menu.empty());
    EXPECT_TRUE(desc.toolbar.empty());
    EXPECT_EQ(desc.background, 0x00FFFFFFu);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(thread->GetWindowTitle(), L"Results");
    // The surface has the client size from the start.
    plat::SharedImage image = Image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 400 - 8);
    EXPECT_EQ(image->Height(), 400 - 22 - 8);
}

TEST_F(ResultsFixture, AfterAClearTheLabelsAreDrawnInEveryRowBandButRowFive) {
    // A full record is set first so the clear visibly replaces real values.
    SetRecord(SampleRecord());
    thread->PutMessage(kMsgResultsClear);
    plat::SharedImage image = Image();
    ASSERT_TRUE(image);
    // The default font size of 16 gives a row pitch of 16 pixels. Labels are probed left of x =
    // 140 and values from x = 140 on.
    const int h = 16;
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const int labels = DarkPixels(*image, 0, row * h, 140, (row + 1) * h);
        const int values = DarkPixels(*image, 140, row * h, image->Width(), (row + 1) * h);
        if (row == 5) {
            EXPECT_EQ(labels + values, 0);
        } else {
            EXPECT_GT(labels, 0);
            EXPECT_GT(values, 0);
        }
    }
    // Row 7 is the last drawn band, so everything from 8 rows down must stay blank.
    EXPECT_EQ(DarkPixels(*image, 0, 8 * h, image->Width(), image->Height()), 0);
    // The cleared record is what Copy Text gives too.
    std::wstring zeros;
    // The clipboard text of a cleared window equals the text of a default record.
    CWVexoResultsTable::AppendText(CWVexoResultsData(), &zeros, 2048);
    EXPECT_EQ(CopyText(), zeros);
}

TEST_F(ResultsFixture, EachFontSizeDrawsItsRowsAtItsPitchWithTheValuesAtTheFirstTabStop) {
    SetRecord(SampleRecord());
    const int sizes[] = {14, 16, 18, 20};
    // The four font commands have consecutive ids from kCmdResultsFontSize14, so command + i
    // selects size 14 + 2i.
    for (int i = 0; i < 4; ++i) {
        const int h = sizes[i];
        SCOPED_TRACE(h);
        Command(kCmdResultsFontSize14 + i);
        EXPECT_EQ(thread->GetWindow()->GetFontSize(), h);
        plat::SharedImage image = Image();
        ASSERT_TRUE(image);
        // The last line occupies the band from 7 x size and nothing is drawn below it.
        EXPECT_GT(DarkPixels(*image, 0, 7 * h, image->Width(), 8 * h), 0);
        EXPECT_EQ(DarkPixels(*image, 0, 8 * h, image->Width(), image->Height()), 0);
        EXPECT_EQ(DarkPixels(*image, 0, 5 * h, image->Width(), 6 * h), 0);
        // Nothing left of x = 5; every label ends short of the first tab stop, where every value starts.
        EXPECT_EQ(DarkPixels(*image, 0, 0, 5, image->Height()), 0);
        // For each drawn row, ink must start between x = 5 and 10, and columns 138 to 140 must
        // stay empty. The first value column is at 141, 142 or 143 at every font size, so the tab
        // stop does not scale with the font.
        for (int row : {0, 1, 2, 3, 4, 6, 7}) {
            SCOPED_TRACE(row);
            const int top = row * h, bottom = (row + 1) * h;
            EXPECT_GT(DarkPixels(*image, 5, top, 10, bottom), 0);
            EXPECT_EQ(DarkPixels(*image, 138, top, 141, bottom), 0);
            const int first = FirstDarkColumn(*image, 138, top, bottom);
            EXPECT_GE(first, 141);
            EXPECT_LE(first, 143);
        }
    }
    // Only the last size chosen, 20, is checked.
    EXPECT_EQ(CheckedItems(), std::vector<int>{kCmdResultsFontSize20});
}

TEST_F(ResultsFixture, TheRecordIsCopiedWholeWhetherVisibleOrNotAndANullRecordChangesNothing) {
    ASSERT_FALSE(Visible());
    CWVexoResultsData data = SampleRecord();
    SetRecord(data);
    // Changing the sender's copy after the set must not reach the window's record.
    data.maximumRange = 999.0f;  // the sender's record is the sender's
    const std::wstring text = CopyText();
    EXPECT_NE(text.find(L"\nMax Range\t200.0 m\n"), std::wstring::npos) << plat::ToUtf8(text);
    std::wstring expected;
    CWVexoResultsTable::AppendText(SampleRecord(), &expected, 2048);
    EXPECT_EQ(text, expected);

    // A null record pointer is ignored: the redraw keeps the old record and the copied text is
    // unchanged.
    thread->SetParam(static_cast<void*>(nullptr), kResultsParamData);
    thread->PutMessage(kMsgResultsRedraw);
    EXPECT_EQ(CopyText(), expected);
}

TEST_F(ResultsFixture, RequestErrorsReachTheRequesterOrThisThreadsErrorDialog) {
    // Each waiting case names a request, which the test labels by its parameter number, that this
    // window rejects. The CKError goes back to the caller as a pointer, which the caller deletes.
    // Its call stack lists the window, the thread handler and the UIThread entry, in that order.
    struct Case {
        const char* name;
        std::function<void()> request;
        const char* stack;
    };
    const Case waiting[] = {
        {"set 3", [&] { thread->SetParam(true, kResultsParamMoveWindow); },
         "CWVexoResults::SetParam\nCWVexoResultsThread::OnMsgSetParam\nCWUIThread::SetParam\n"},
        {"get 1",
         [&] {
             void* p = nullptr;
             thread->GetParam(&p, kResultsParamData);
         },
         "CWVexoResults::GetParam\nCWVexoResultsThread::OnMsgGetParam\nCWUIThread::GetParam\n"},
    };
    for (const Case& c : waiting) {
        SCOPED_TRACE(c.name);
        try {
            c.request();
            ADD_FAILURE();
        } catch (CKError* e) {
            EXPECT_STREQ(e->GetMessage(), L"Unknown parameter type.");
            EXPECT_STREQ(e->GetCallStack(), c.stack);
            delete e;
        }
    }
    // Shown in this thread's error dialog: a set without waiting of a waiting id (the request is freed),
    // an unknown message, null requests.
    struct Shown {
        std::function<void()> send;
        std::wstring message;
    };
    // Requests that do not wait have no caller to catch an error, so each one must produce exactly
    // one error dialog with the given message. This holds both for a message id with no handler
    // and for null GetSet pointers on the three parameter messages.
    const Shown shown[] = {
        {[&] { thread->SetParamNoWait(1, kResultsParamData); }, L"Unknown parameter type."},
        {[&] { thread->PutMessage(99); }, L"Unhandled message in thread queue."},
        {[&] { thread->PutMessage(kMsgGetParam, 0); }, L"Null pointer to GetSet object."},
        {[&] { thread->PutMessage(kMsgSetParam, 0); }, L"Null pointer to GetSet object."},
        {[&] { thread->PutMessage(kMsgSetParamNoWait, 0); }, L"Null pointer to GetSet object."},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(plat::ToUtf8(s.message));
        const size_t before = Errors();
        s.send();
        EXPECT_EQ(WaitForErrors(before), std::vector<std::wstring>{s.message});
    }
    EXPECT_FALSE(Visible());  // the thread goes on serving
}

TEST_F(ResultsFixture, ShowMessagesAndTheVisibleParameter) {
    // A show message of 1 shows the window without activating it, and a second 1 logs nothing
    // more.
    thread->PutMessage(kMsgResultsShow, 1);
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(Record().visible);
    EXPECT_EQ(display.Shows(), std::vector<std::string>{"show-noactivate"});
    thread->PutMessage(kMsgResultsShow, 1);  // already shown: nothing
    thread->PutMessage(kMsgResultsShow, 0);
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Record().visible);
    // Only 1 shows; 7 hides like 0, and hiding an already hidden window logs no second "hide".
    thread->PutMessage(kMsgResultsShow, 7);  // any value but 1 hides; already hidden: nothing
    Sync();
    EXPECT_EQ(display.Shows(), (std::vector<std::string>{"show-noactivate", "hide"}));

    // The visible parameter shows the window with a plain "show", unlike the show message.
    thread->SetParam(true, kResultsParamVisible);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(display.Shows().back(), "show");
    thread->SetParam(false, kResultsParamVisible);
    EXPECT_FALSE(Visible());
}

TEST_F(ResultsFixture, CloseHidesClickRaisesAndMovesStayWithinTheLimit) {
    thread->SetParam(true, kResultsParamVisible);
    // Closing by the user only hides the window; the window is not destroyed and can be shown
    // again.
    ASSERT_TRUE(display.UserClose(hwnd));
    Sync();
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Record().visible);
    EXPECT_FALSE(Record().destroyed);
    // The window raises itself on a click, whatever the display server does.
    const std::string raise = "Raise " + std::to_string(hwnd);
    // Counts "Raise <hwnd>" entries in the display log, so only raises of this window are counted.
    auto raises = [&] {
        const std::vector<std::string> log = display.Log();
        return std::count(log.begin(), log.end(), raise);
    };
    const auto before = raises();
    thread->SetParam(true, kResultsParamVisible);
    ASSERT_TRUE(display.UserMouse(hwnd, plat::WM_LBUTTONDOWN, 10, 10, plat::MK_LBUTTON));
    Sync();
    EXPECT_EQ(raises(), before + 1);

    const RECT limit{50, 60, 350, 360};
    // The no-wait set passes the rectangle's address, so it must stay alive until the Sync.
    thread->SetParamNoWait(&limit, kResultsParamLimitRect);
    Sync();
    EXPECT_EQ(Record().limit, limit);
    // Left 10 and top 20 are raised to 50 and 60. The width of 400 is cut to the limit's 300,
    // while the height of 300 already fits, which gives {50, 60, 350, 360}.
    const RECT rect{10, 20, 410, 320};
    thread->SetParamNoWait(&rect, kResultsParamMoveWindow);
    Sync();
    // Left and top raised to the limit's, the size cut to it; the saved rectangle is the same.
    EXPECT_EQ(Record().rect, (RECT{50, 60, 350, 360}));
    const std::wstring name = SettingsFile("moved.config");
    Save(name);
    // The saved key holds top, left, bottom, right: 60 50 360 350.
    EXPECT_NE(ReadFile(name).find("Results:Window rect = 60 50 360 350"), std::string::npos)
        << ReadFile(name);
}

TEST_F(ResultsFixture, ThePopupOffersTheCommandsWithTheCurrentSizeCheckedAndRunsTheChosenOne) {
    SetRecord(SampleRecord());
    thread->SetParam(true, kResultsParamVisible);
    // Holding modals keeps the popup open as a pending request, so its menu can be inspected
    // before it is answered.
    display.HoldModals(true);
    ASSERT_TRUE(display.UserMouse(hwnd, plat::WM_RBUTTONDOWN, 30, 40, plat::MK_RBUTTON));
    std::vector<plat::HeadlessDisplay::OpenRequest> popups;
    ASSERT_TRUE(display.WaitFor(
        [&] {
            popups = display.OpenRequests();
            return !popups.empty();
        },
        5000));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].kind, plat::HeadlessDisplay::RequestKind::Popup);
    EXPECT_EQ(popups[0].hwnd, hwnd);
    struct Item {
        int id;
        std::wstring text;
        bool checked;
    };
    // Eight entries: three commands, a separator with id 0 and empty text, then the four sizes.
    // The default size 16 is the one checked.
    const Item items[] = {{37101, L"Copy Image", false},   {37102, L"Save Image...", false},
                          {37103, L"Copy Text", false},    {0, L"", false},
                          {37104, L"Font size 14", false}, {37105, L"Font size 16", true},
                          {37106, L"Font size 18", false}, {37107, L"Font size 20", false}};
    ASSERT_EQ(popups[0].menu.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(popups[0].menu[i].id, items[i].id);
        EXPECT_EQ(popups[0].menu[i].text, items[i].text);
        EXPECT_EQ(popups[0].menu[i].checked, items[i].checked);
    }
    ASSERT_TRUE(display.AnswerPopup(popups[0].requestId, kCmdResultsCopyText));
    display.HoldModals(false);
    Sync();
    EXPECT_NE(display.ClipboardText().find(L"Range at Peak\t150.0 m\n"), std::wstring::npos);

    // Dismissed: nothing; then 18 chosen: checked, and the next popup shows it.
    display.ScriptPopup(0);
    display.ScriptPopup(kCmdResultsFontSize18);
    ASSERT_TRUE(display.UserMouse(hwnd, plat::WM_RBUTTONDOWN, 1, 1, plat::MK_RBUTTON));
    ASSERT_TRUE(display.UserMouse(hwnd, plat::WM_RBUTTONDOWN, 1, 1, plat::MK_RBUTTON));
    EXPECT_EQ(CheckedItems(), std::vector<int>{kCmdResultsFontSize18});
    EXPECT_EQ(thread->GetWindow()->GetFontSize(), 18);
}

TEST_F(ResultsFixture, CopyImagePutsTheDrawnTableOnTheClipboard) {
    SetRecord(SampleRecord());
    Command(kCmdResultsCopyImage);
    plat::SharedImage copied = display.ClipboardImage();
    plat::SharedImage drawn = Image();
    ASSERT_TRUE(copied && drawn);
    ASSERT_EQ(copied->Width(), drawn->Width());
    ASSERT_EQ(copied->Height(), drawn->Height());
    int different = 0;
    // The clipboard image must match the drawn surface pixel for pixel, at the same size.
    for (int y = 0; y < drawn->Height(); ++y)
        for (int x = 0; x < drawn->Width(); ++x)
            different += copied->Pixel(x, y) != drawn->Pixel(x, y);
    EXPECT_EQ(different, 0);
    // The image must not be blank, so two empty images cannot pass the pixel comparison.
    EXPECT_GT(DarkPixels(*copied, 0, 0, copied->Width(), copied->Height()), 0);
}

TEST_F(ResultsFixture, TheFontSizeKeyIsSnappedToTheNearestSizeTiesUp) {
    struct Case {
        int stored;
        int size;
    };
    // Stored values snap to the nearest of 14, 16, 18 and 20, and ties go up: 15 gives 16, 17
    // gives 18 and 19 gives 20. Values outside the range clamp, so 12 and -5 give 14 while 24 and
    // 2000000000 give 20.
    const Case cases[] = {{12, 14}, {24, 20}, {17, 18}, {15, 16},         {19, 20},
                          {14, 14}, {16, 16}, {-5, 14}, {2000000000, 20}, {18, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Recall(WriteSettings("font.config", {"Results:Font size = " + std::to_string(c.stored)}));
        EXPECT_EQ(thread->GetWindow()->GetFontSize(), c.size);
        // The checked item is the size's own command, for example 18 gives kCmdResultsFontSize14 +
        // 2.
        EXPECT_EQ(CheckedItems(), std::vector<int>{kCmdResultsFontSize14 + (c.size - 14) / 2});
    }
}

TEST_F(ResultsFixture, VisibleDecidesWhetherTheRectangleIsApplied) {
    // Missing: neither place nor visibility changes.
    Recall(WriteSettings("missing.config", {"Results:Window rect = 5 6 205 306"}));
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Record().rect, (RECT{100, 100, 500, 500}));
    // True: moved, then shown.
    Recall(WriteSettings("shown.config", {"Results:Visible = 1", "Results:Window rect = 5 6 205 306"}));
    EXPECT_TRUE(Visible());
    // The stored "5 6 205 306" is top, left, bottom, right, so the window gets left 6, top 5,
    // right 306 and bottom 205.
    EXPECT_EQ(Record().rect, (RECT{6, 5, 306, 205}));
    // False with a rectangle: hidden where it is.
    Recall(WriteSettings("hidden.config", {"Results:Visible = 0", "Results:Window rect = 50 50 90 90"}));
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Record().rect, (RECT{6, 5, 306, 205}));
    Recall(WriteSettings("missing.config", {"Results:Font size = 16"}));
    EXPECT_FALSE(Visible());
}

TEST_F(ResultsFixture, SaveRecallAndSaveAgainGiveTheSameFile) {
    Recall(WriteSettings("start.config", {"Results:Visible = 1", "Results:Window rect = 30 20 330 420",
                                          "Results:Font size = 20"}));
    const std::wstring first = SettingsFile("first.config");
    const std::wstring second = SettingsFile("second.config");
    Save(first);
    // Keys are written in the order Visible, Window rect, Font size, each after the header.
    EXPECT_EQ(ReadFile(first),
              "Settings File v1\nResults:Visible = 1\nResults:Window rect = 30 20 330 420\n"
              "Results:Font size = 20\n");
    // Other values, then the recall brings the saved ones back.
    thread->SetParam(false, kResultsParamVisible);
    Command(kCmdResultsFontSize14);
    Recall(first);
    Save(second);
    EXPECT_EQ(ReadFile(second), ReadFile(first));
}

TEST_F(ResultsFixture, AFailedSaveOrRecallPostsItsDoneMessageFirstThenShowsTheError) {
    // Holding modals keeps each error dialog open, which shows the done message is posted before
    // the dialog is dismissed.
    display.HoldModals(true);
    struct Case {
        int message;
        uint32_t done;
        const char* stack;
    };
    const Case cases[] = {
        {kMsgSaveSettings, kWmSaveSettingsDone,
         "CKAppSettings::SetValue\nCWVexoResults::SaveSettings\nCWVexoResultsThread::OnMsgSaveSettings\n"},
        {kMsgRecallSettings, kWmRecallSettingsDone, "CWVexoResults::RecallSettings\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A settings object without a file name makes every key fail. The two call stacks differ:
        // the save error comes from CKAppSettings::SetValue inside the window's save, while the
        // recall error is raised in the window's recall itself.
        CKAppSettings settings;  // no file name: every key fails
        const size_t before = Errors();
        thread->PutMessage(c.message, reinterpret_cast<uint64_t>(&settings));
        // The done message arrives while the error dialog is still open.
        ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(c.done) == 1; }));
        ASSERT_FALSE(WaitForErrors(before).empty());
        auto dialogs = display.WindowsWithTemplate("ErrorDialog");
        EXPECT_FALSE(dialogs.back().destroyed);
        // Pressing button 1002 closes the dialog so the next case starts with no modal open.
        display.PressButton(dialogs.back().hwnd, 1002);
        Sync();
    }
}

// A window whose save fails with a standard exception and whose recall runs out of memory: failures that
// are not the system's own errors.
struct FailingResults : CWVexoResults {
    void SaveSettings(CKAppSettings*) override { throw std::runtime_error("the window's save failed"); }
    void RecallSettings(CKAppSettings*) override { throw std::bad_alloc(); }
};

// EscapeKeeping records each exception that leaves a handler, and Escaped() gives back their
// messages. MakeWindow supplies the failing window in place of the normal one.
struct FailingResultsThread : test::EscapeKeeping<CWVexoResultsThread> {
    using EscapeKeeping::EscapeKeeping;
    std::unique_ptr<CWVexoResults> MakeWindow() override { return std::make_unique<FailingResults>(); }
};

// The chain moves on only when the thread holding the settings object posts its done message, so the
// handler must post it however it fails.
TEST_F(ResultsFixture, ASaveOrRecallThatFailsWithAnyExceptionStillPostsItsDoneMessage) {
    // A second thread posts to the same main window. The fixture's thread posts no settings done
    // messages here, so each count reaching 1 comes from this thread.
    FailingResultsThread failing(L"Results", kIcon);
    ASSERT_TRUE(failing.Start());
    CKAppSettings settings;
    settings.SetFileName(SettingsFile("s.config").c_str());
    failing.PutMessage(kMsgSaveSettings, reinterpret_cast<uint64_t>(&settings));
    EXPECT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmSaveSettingsDone) == 1; }));
    failing.PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&settings));
    EXPECT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmRecallSettingsDone) == 1; }));
    bool visible = true;
    failing.GetParam(&visible, kResultsParamVisible);  // every message before has been served
    // Both exceptions leave the handlers, and the done messages were still posted before them.
    EXPECT_EQ(failing.Escaped(),
              (std::vector<std::string>{"the window's save failed", std::bad_alloc().what()}));
    for (const plat::Msg& m : mainWindow.messages) {
        if (m.message == kWmSaveSettingsDone || m.message == kWmRecallSettingsDone) {
            // Each done message carries the posting thread as a CWUIThread pointer in wParam,
            // which tells the receiver which thread has finished.
            EXPECT_EQ(m.wParam, reinterpret_cast<plat::WPARAM>(static_cast<CWUIThread*>(&failing)));
        }
    }
}

TEST_F(ResultsFixture, SaveImageWritesTheWindowsOuterSizeWhiteWithTheTableAtTheTopLeft) {
    SetRecord(SampleRecord());
    // The outer rectangle is 450 by 300, the size every saved image must have.
    const RECT rect{20, 30, 470, 330};
    thread->SetParamNoWait(&rect, kResultsParamMoveWindow);
    plat::SharedImage drawn = Image();
    struct Case {
        std::wstring chosen;
        int filter;
        std::filesystem::path written;
    };
    // A name with no extension gets the chosen filter's extension added. A name already ending in
    // the filter's extension is kept as it is. As the cases show, ".PNG" in capitals is not taken
    // as that extension, so ".png" is appended to it. "photo.jpg.gif" is kept unchanged even
    // though the JPEG filter was chosen.
    const Case cases[] = {
        {(dir / "table").wstring(), 4, dir / "table.png"},
        {(dir / "table.gif").wstring(), 3, dir / "table.gif"},
        {(dir / "scan.PNG").wstring(), 4, dir / "scan.PNG.png"},
        {(dir / "plain.bmp").wstring(), 1, dir / "plain.bmp"},
        {(dir / "photo.jpg.gif").wstring(), 2, dir / "photo.jpg.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.string());
        display.ScriptFileDialog({{}, false, c.chosen, c.filter});
        Command(kCmdResultsSaveImage);
        ASSERT_TRUE(std::filesystem::exists(c.written));
        QImage image(QString::fromStdString(c.written.string()));
        ASSERT_FALSE(image.isNull());
        image = image.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.width(), 450);
        ASSERT_EQ(image.height(), 300);
        // The client-sized drawing at the top left, white beyond it.
        int different = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t want =
                    x < drawn->Width() && y < drawn->Height() ? drawn->Pixel(x, y) : 0xFFFFFFFFu;
                // The alpha byte is forced to opaque before the comparison, because only the
                // colour counts and the drawn pixels compare as 0xFF in alpha.
                different += (image.pixel(x, y) | 0xFF000000u) != want;
            }
        EXPECT_EQ(different, 0);
    }
    // The dialog as the user sees it.
    display.HoldModals(true);
    ASSERT_TRUE(display.UserCommand(hwnd, kCmdResultsSaveImage));
    std::vector<plat::HeadlessDisplay::OpenRequest> open;
    ASSERT_TRUE(display.WaitFor(
        [&] {
            open = display.OpenRequests();
            return !open.empty();
        },
        5000));
    ASSERT_EQ(open[0].kind, plat::HeadlessDisplay::RequestKind::FileDialog);
    const plat::FileDialogRequest d = open[0].file;
    // The held dialog is answered as cancelled, which releases the window before the request is
    // checked.
    ASSERT_TRUE(display.AnswerFileDialog(open[0].requestId, false));
    display.HoldModals(false);
    EXPECT_TRUE(d.save);
    // The dialog has no owner window, suggests "Meas results.png", preselects the fourth filter,
    // PNG, and offers room for 260 characters.
    EXPECT_EQ(d.owner, 0u);
    EXPECT_EQ(d.fileName, L"Meas results.png");
    const std::vector<std::pair<std::wstring, std::wstring>> filters = {{L"Bitmap Files (*.bmp)", L"*.bmp"},
                                                                        {L"JPEG Files (*.jpg)", L"*.jpg"},
                                                                        {L"GIF Files (*.gif)", L"*.gif"},
                                                                        {L"PNG Files (*.png)", L"*.png"}};
    EXPECT_EQ(d.filters, filters);
    EXPECT_EQ(d.filterIndex, 4);
    EXPECT_TRUE(d.overwritePrompt);
    EXPECT_TRUE(d.pathMustExist);
    EXPECT_EQ(d.capacity, 260);
}

TEST_F(ResultsFixture, ACancelledSaveWritesNothingAndAFailedOneIsReported) {
    // A cancelled dialog writes no file and shows no error dialog.
    display.ScriptFileDialog({{}, true, {}, 0});
    Command(kCmdResultsSaveImage);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(Errors(), 0u);

    struct Case {
        std::wstring path;
        int filter;
    };
    // A folder that does not exist, and a name taken by a folder.
    std::filesystem::create_directory(dir / "taken.png");
    const Case cases[] = {{(dir / "no such folder" / "table").wstring(), 4}, {(dir / "taken").wstring(), 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::ToUtf8(c.path));
        const size_t before = Errors();
        display.ScriptFileDialog({{}, false, c.path, c.filter});
        Command(kCmdResultsSaveImage);
        EXPECT_EQ(WaitForErrors(before), std::vector<std::wstring>{L"Error saving image file."});
    }
    // After both failures the folder holds nothing but the empty "taken.png" folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "taken.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}
