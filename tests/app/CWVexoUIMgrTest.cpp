// The UI manager thread, headless: its dispatch of dialog types and queue messages, its answer to a
// waiting request, and the settings file dialogs with the path they send to the main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CWVexoInstrRadarDlgs.h"
#include "tests/app/UIMgrTestSupport.h"

using namespace uimgrtest;

namespace {

// The message and the first line of the call stack of an error dialog's details.
std::pair<std::wstring, std::wstring> MessageAndFirstCall(const std::vector<std::wstring>& lines) {
    std::wstring message = lines.empty() ? L"" : lines[0];
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == L"Call stack:")
            return {message, lines[i + 1]};
    return {message, L""};
}

}  // namespace

// The cases show that the check matches a whole ".config" suffix and is case-sensitive.
// "run1.CONFIG" and "run1.configx" each get a suffix appended, and so does a bare "config" with no
// dot. ".config" alone is kept as it is, and an empty name becomes just ".config".
TEST(CWVexoUIMgrExtension, ConfigIsAppendedUnlessTheNameEndsWithIt) {
    const struct {
        const wchar_t* chosen;
        const wchar_t* saved;
    } cases[] = {
        {L"/d/run1", L"/d/run1.config"},
        {L"/d/run1.config", L"/d/run1.config"},
        {L"/d/run1.CONFIG", L"/d/run1.CONFIG.config"},
        {L"/d/run1.configx", L"/d/run1.configx.config"},
        {L"config", L"config.config"},
        {L".config", L".config"},
        {L"", L".config"},
    };
    // The chosen name's length is streamed with a failure, so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(CWVexoUIMgr::WithConfigExtension(c.chosen), c.saved) << std::wstring(c.chosen).size();
}

// Dialog types 0 and 12 and refresh type 3 fall outside the dispatch, and 77 is no queue message
// the thread knows. ExpectErrors(4) comes before any send, so that all four error dialogs are
// counted.
TEST_F(UIMgrFixture, UnknownTypesAndMessagesGoToTheErrorDialog) {
    StartUIMgr();
    ExpectErrors(4);
    Send(kMsgShowDialog, 0);
    Send(kMsgShowDialog, 12);
    Send(kMsgRefreshDialog, 3);
    Send(77, 0);
    // Each error is matched on its message and on the first call below "Call stack:". That call is
    // the function that raised the error, not the thread handler that passed it on.
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 4u);
    const std::pair<std::wstring, std::wstring> expected[] = {
        {L"Unknown dialog type.", L"CWVexoUIMgr::ShowDialog"},
        {L"Unknown dialog type.", L"CWVexoUIMgr::ShowDialog"},
        {L"Unknown dialog type.", L"CWVexoUIMgr::RefreshDialog"},
        {L"Unhandled message in thread queue.", L"CWVexoUIMgrThread::OnIdle"},
    };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(MessageAndFirstCall(errors[i]), expected[i]) << i;
    // The handler's name passes on the way out.
    EXPECT_NE(std::find(errors[0].begin(), errors[0].end(), L"CWVexoUIMgrThread::OnMsgShowDialog"),
              errors[0].end());
    EXPECT_NE(std::find(errors[2].begin(), errors[2].end(), L"CWVexoUIMgrThread::OnMsgRefreshDialog"),
              errors[2].end());
}

// Every created window is recorded in creation order. Each must start hidden and be owned by the
// main window.
TEST_F(UIMgrFixture, TheNineDialogsAreCreatedHiddenInOrderAndEachTypeShowsItsOwn) {
    StartUIMgr();
    std::vector<std::string> created;
    for (const plat::HeadlessDisplay::WindowRecord& w : display.Windows()) {
        created.push_back(w.templateName);
        EXPECT_FALSE(w.visible) << w.templateName;
        EXPECT_EQ(w.parent, mainWindow.GetHwnd()) << w.templateName;
    }
    // The first four templates are named by number and the rest by string. Creation puts "104"
    // before "116" and "130", while the type list below shows the LFM dialog before the input-file
    // dialog, so the two orders differ.
    const std::vector<std::string> order = {"105",
                                            "104",
                                            "116",
                                            "130",
                                            "AD936X_XCVR_DIALOG",
                                            "ADRV9009_XCVR_DIALOG",
                                            "ADRV9026_XCVR_DIALOG",
                                            "AD9081_XCVR_DIALOG",
                                            "INSTR_MULTI_CONN_DIALOG"};
    EXPECT_EQ(created, order);
    const std::pair<int, const char*> types[] = {
        {kDlgActiveWindows, "105"},
        {kDlgLFMControl, "130"},
        {kDlgInputFile, "104"},
        {kDlgRepeat, "116"},
        {kDlgAD936X, "AD936X_XCVR_DIALOG"},
        {kDlgADRV9009, "ADRV9009_XCVR_DIALOG"},
        {kDlgADRV9026, "ADRV9026_XCVR_DIALOG"},
        {kDlgAD9081, "AD9081_XCVR_DIALOG"},
        {kDlgInstrConnection, "INSTR_MULTI_CONN_DIALOG"},
    };
    // Only one error is expected across all the show and refresh sends below: the connection
    // dialog's.
    ExpectErrors(1);
    for (const auto& [type, name] : types) {
        Send(kMsgShowDialog, type);
        EXPECT_TRUE(State(name).visible) << name;
    }
    // The refresh goes only to the transceiver dialog types that CWVexoXcvrDialogs lists.
    for (const CWVexoXcvrDialog& xcvr : CWVexoXcvrDialogs())
        Send(kMsgRefreshDialog, xcvr.type);
    // Without threads behind them the dialogs read nothing; only the connection dialog insists on its own.
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(MessageAndFirstCall(errors[0]),
              std::make_pair(std::wstring(L"Programming error: instrument thread pointer is Null."),
                             std::wstring(L"CWUIInstrMultiConnDlg::OnShowWindow")));
    // The quit leaves the dialogs to the end of the thread, which removes them.
    StopUIMgr();
    // After StopUIMgr returns, the display has no live window left: every dialog created at
    // start-up is gone.
    EXPECT_EQ(display.LiveWindowCount(), 0u);
}

// With argument 0, neither message posts its done message to the main window, and neither raises
// an error dialog.
TEST_F(UIMgrFixture, SaveAndRecallArePassedOverWithoutADoneMessage) {
    StartUIMgr();
    Send(kMsgSaveSettings, 0);
    Send(kMsgRecallSettings, 0);
    EXPECT_TRUE(MainMessages(kWmSaveSettingsDone).empty());
    EXPECT_TRUE(MainMessages(kWmRecallSettingsDone).empty());
    EXPECT_TRUE(ErrorLines().empty());
}

// The thread serves no parameter: a waiting get or set comes back with its error instead of hanging.
TEST_F(UIMgrFixture, AWaitingRequestGetsItsError) {
    StartUIMgr();
    bool flag = false;
    // Kind 0 is a get and kind 1 is a set. Each must throw a heap CKError pointer, which the test
    // owns and deletes.
    for (int kind = 0; kind < 2; ++kind) {
        CKError* error = nullptr;
        try {
            if (kind == 0)
                uiMgr->GetParam(&flag, 1);
            else
                uiMgr->SetParam(true, 1);
        } catch (CKError* e) {
            error = e;
        }
        ASSERT_NE(error, nullptr) << kind;
        EXPECT_EQ(std::wstring(error->GetMessage()), L"Unknown parameter type.");
        delete error;
    }
    // No error dialog is shown: the failure reaches only the caller, through the throw.
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(UIMgrFixture, QuitEndsTheThread) {
    StartUIMgr();
    uiMgr->PutMessage(kMsgQuit);
    // Join returns true only if the thread ended within the time given, after kMsgQuit was queued.
    EXPECT_TRUE(uiMgr->Join(5000));
}

TEST_F(UIMgrFixture, TheSaveDialogAsksAsTheSettingsFileNeedsAndSendsThePathWithTheBegin) {
    StartUIMgr();
    // With modals held, the file dialog stays as an open request until AnswerFileDialog answers
    // it, so the request can be inspected first.
    display.HoldModals(true);
    uiMgr->PutMessage(kMsgShowDialog, kDlgSaveSettings);
    ASSERT_TRUE(display.WaitFor([&] { return !display.OpenRequests().empty(); }, 5000));
    const plat::HeadlessDisplay::OpenRequest open = display.OpenRequests()[0];
    ASSERT_EQ(open.kind, plat::HeadlessDisplay::RequestKind::FileDialog);
    const plat::FileDialogRequest& request = open.file;
    EXPECT_TRUE(request.save);
    // An owner of 0 means the dialog has no owner window.
    EXPECT_EQ(request.owner, 0u);
    EXPECT_EQ(request.fileName, L"Ambrel Vexo settings.config");
    using Filters = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(request.filters,
              (Filters{{L"Settings Files (*.config)", L"*.config"}, {L"All Files (*.*)", L"*.*"}}));
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.capacity, 1024);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(request.pathMustExist);
    // The dialog asks about the file the save will write.
    ASSERT_TRUE(request.savedName);
    // savedName maps a chosen name and filter index to the file the save will write. With filter
    // 1, "/tmp/x/run1" gains ".config", and the same path arrives in the begin message.
    EXPECT_EQ(request.savedName(L"/tmp/x/run1", 1), L"/tmp/x/run1.config");
    ASSERT_TRUE(display.AnswerFileDialog(open.requestId, true, L"/tmp/x/run1", 1));
    Settle();
    const auto begins = MainMessages(kWmBeginSaveSettings);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].text, L"/tmp/x/run1.config");

    // The open dialog: the file must exist; the path is taken as it is.
    uiMgr->PutMessage(kMsgShowDialog, kDlgRecallSettings);
    ASSERT_TRUE(display.WaitFor([&] { return !display.OpenRequests().empty(); }, 5000));
    const plat::HeadlessDisplay::OpenRequest openRecall = display.OpenRequests()[0];
    EXPECT_FALSE(openRecall.file.save);
    EXPECT_TRUE(openRecall.file.fileMustExist);
    EXPECT_EQ(openRecall.file.filters,
              (Filters{{L"Settings Files (*.config)", L"*.config"}, {L"All Files (*.*)", L"*.*"}}));
    EXPECT_EQ(openRecall.file.capacity, 1024);
    // An upper-case ".CONFIG" in another directory, with filter 2, comes back unchanged: recall
    // appends no extension.
    ASSERT_TRUE(display.AnswerFileDialog(openRecall.requestId, true, L"/elsewhere/deep/run1.CONFIG", 2));
    Settle();
    const auto recalls = MainMessages(kWmBeginRecallSettings);
    ASSERT_EQ(recalls.size(), 1u);
    EXPECT_EQ(recalls[0].text, L"/elsewhere/deep/run1.CONFIG");
    EXPECT_TRUE(ErrorLines().empty());
}

// Two cancels are scripted before the sends, one for each file dialog. Neither begin message may
// appear, and the process's current directory must match its value from before.
TEST_F(UIMgrFixture, CancelInEitherFileDialogStartsNothingAndLeavesTheCurrentDirectory) {
    StartUIMgr();
    const std::filesystem::path before = std::filesystem::current_path();
    plat::HeadlessDisplay::FileDialogScript cancel;
    cancel.cancel = true;
    display.ScriptFileDialog(cancel);
    display.ScriptFileDialog(cancel);
    Send(kMsgShowDialog, kDlgSaveSettings);
    Send(kMsgShowDialog, kDlgRecallSettings);
    EXPECT_TRUE(MainMessages(kWmBeginSaveSettings).empty());
    EXPECT_TRUE(MainMessages(kWmBeginRecallSettings).empty());
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_TRUE(ErrorLines().empty());
}
