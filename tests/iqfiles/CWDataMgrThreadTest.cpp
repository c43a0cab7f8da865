/*
 * Tests CWDataMgrThread, a worker thread that serves requests posted to its queue. It handles the
 * file name and type, opens a file and hands out its info and modulation record, reads capture
 * data, and saves or recalls settings. The fixture installs a headless display, sets a recording
 * main window, gives the thread a new CKDataMgr and starts it, and teardown joins it. Failures
 * reach the caller in the request's error when the caller waits, and otherwise as an error dialog
 * that ShownError finds and closes.
 */
#include "iqfiles/CWDataMgrThread.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "tests/iqfiles/IQTempDir.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"

using iqtest::ErrorOf;
using Record = plat::HeadlessDisplay::WindowRecord;

namespace {

struct DataMgrThreadFixture : ::testing::Test {
    void SetUp() override {
        display.HoldModals(true);
        plat::Display::Install(&display);
        plat::SetMainWindow(mainWindow.GetHwnd());
        thread.SetDataMgr(new CKDataMgr());
        // Every test needs a running thread, so a failed start ends the test here.
        ASSERT_TRUE(thread.Start());
    }
    void TearDown() override {
        // Some tests quit and join the thread themselves, so quit is sent only to a live thread.
        if (!thread.IsDead())
            thread.PutMessage(kMsgQuit);
        thread.Join();
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
    }

    // A request sent by hand, for the data types the typed calls do not offer.
    std::pair<std::wstring, std::string> Send(int message, CWGetSetData* request) {
        // The request's address travels as the message's 64-bit parameter. WaitForDone blocks
        // until the thread has handled it, and a request with no error yields an empty pair.
        thread.PutMessage(message, reinterpret_cast<uint64_t>(request));
        request->WaitForDone();
        CKError* e = request->GetError();
        if (!e)
            return {};
        return {e->GetMessage(), e->GetCallStack()};
    }

    // The lines of the error dialog that the thread shows now; closes it.
    std::vector<std::wstring> ShownError() {
        // This polls for up to 5000 ms for an open ErrorDialog whose list 1001 has lines, then
        // presses button 1002. It waits until the dialog is destroyed so a later call cannot find
        // it again. If no dialog is found, the result is empty.
        Record found{};
        display.WaitFor(
            [&] {
                for (Record w : display.WindowsWithTemplate("ErrorDialog"))
                    if (!w.destroyed && !w.listItems[1001].empty())
                        found = w;
                return found.hwnd != 0;
            },
            5000);
        if (found.hwnd)
            display.PressButton(found.hwnd, 1002);
        display.WaitFor(
            [&] {
                Record w;
                return display.FindWindow(found.hwnd, &w) && w.destroyed;
            },
            5000);
        return found.listItems[1001];
    }

    plat::HeadlessDisplay display;
    test::RecordingWindow mainWindow;
    iqtest::TempDir dir;
    CWDataMgrThread thread;
};

// Matches a substring, because the dialog lines may hold more than the message.
bool Contains(const std::vector<std::wstring>& lines, const std::wstring& text) {
    for (const std::wstring& line : lines)
        if (line.find(text) != std::wstring::npos)
            return true;
    return false;
}

TEST_F(DataMgrThreadFixture, ServesTheEngineSequence) {
    EXPECT_EQ(thread.RequestFileName(), L"");
    // The non-null sentinel shows that GetParam writes null when no name is set.
    const wchar_t* none = reinterpret_cast<const wchar_t*>(1);
    thread.GetParam(&none, kDataMgrParamFileName);
    EXPECT_EQ(none, nullptr);

    CKCArrayTD data;
    const CKComplex samples[3] = {{1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}};
    data.Set(samples, 3, 50.0, 0.0);
    CKModFileInfo lfm;
    lfm.modKind = kModKindLfm;
    lfm.SetPulseDuration(1e-4);
    CKIQBinFile writer;
    writer.SetFileName(dir.Wide("e.iqbin").c_str());
    // The LFM record is stored in the file so it can be read back after opening.
    writer.SetModFileInfo(&lfm);
    writer.WriteToFile(&data);

    thread.SetParam(dir.Wide("e.iqbin").c_str(), kDataMgrParamFileName);
    // The name handed out is the requester's own copy.
    const wchar_t* copy = nullptr;
    // The copy stays valid after the name changes and is released through ReleaseFileName.
    thread.GetParam(&copy, kDataMgrParamFileName);
    thread.SetParam(L"other.iqtxt", kDataMgrParamFileName);
    EXPECT_EQ(std::wstring(copy), dir.Wide("e.iqbin"));
    CWDataMgrThread::ReleaseFileName(copy);
    thread.SetParam(dir.Wide("e.iqbin").c_str(), kDataMgrParamFileName);
    int type = 0;
    thread.GetParam(&type, kDataMgrParamFileType);
    // The type comes from the .iqbin extension.
    EXPECT_EQ(type, kFileTypeIQBin);

    thread.PutMessage(kMsgDataOpenDataFile);
    CKFileInfo* info = nullptr;
    thread.GetParam(&info, kDataMgrParamFileInfo);
    // The caller owns the returned info and the modulation record, so both go into unique_ptr.
    std::unique_ptr<CKFileInfo> ownedInfo(info);
    EXPECT_EQ(info->numSamples, 3);
    EXPECT_EQ(info->sampleRate, 50.0);
    void* record = nullptr;
    thread.GetParam(&record, kDataMgrParamModFileInfo);
    std::unique_ptr<CKModFileInfo> ownedRecord(static_cast<CKModFileInfo*>(record));
    EXPECT_EQ(ownedRecord->modKind, kModKindLfm);
    EXPECT_EQ(ownedRecord->GetPulseDuration(), 1e-4);

    CKCaptureRecord capture;
    capture.windowed = false;
    // A whole read; SetParam returns with capture.data already filled.
    thread.SetParam(&capture, kDataMgrParamReadFileData);
    ASSERT_EQ(capture.data->GetNumPoints(), 3);
    EXPECT_EQ(capture.data->GetData()[2].im, 3.0f);
    EXPECT_EQ(capture.sampleRate, 50.0);
    thread.PutMessage(kMsgDataCloseDataFile);
    // Joining here means every dialog has been made before the check below. Teardown then finds
    // the thread dead and sends no second quit.
    thread.PutMessage(kMsgQuit);
    thread.Join();
    EXPECT_TRUE(display.WindowsWithTemplate("ErrorDialog").empty());
}

TEST_F(DataMgrThreadFixture, TextSettingsTravelInTheirDataTypes) {
    CWGetSetData set;
    set.dataType = kDataTypeInt;
    set.paramId = kDataMgrParamTxtFileType;
    for (int value : {16, 9, 20, 13}) {
        set.intValue = value;
        // The same request is reused, so its event is reset before each send or WaitForDone would
        // return at once.
        set.event.Reset();
        EXPECT_EQ(Send(kMsgSetParam, &set).first, L"");
    }
    CWGetSetData rate;
    rate.dataType = kDataTypeDouble;
    rate.paramId = kDataMgrParamTxtFileSampleRate;
    rate.doubleValue = 2.5e6;
    Send(kMsgSetParam, &rate);
    int txtType = 0;
    thread.GetParam(&txtType, kDataMgrParamTxtFileType);
    EXPECT_EQ(txtType, 13);

    // A name keeps its type until it is classified again.
    set.intValue = 11;
    set.event.Reset();
    Send(kMsgSetParam, &set);
    thread.SetParam(L"rec.txt", kDataMgrParamFileName);
    set.intValue = 15;
    set.event.Reset();
    Send(kMsgSetParam, &set);
    int fileType = 0;
    thread.GetParam(&fileType, kDataMgrParamFileType);
    EXPECT_EQ(fileType, kFileTypeADIVSATxt);
    thread.PutMessage(kMsgDataHandleNewFile);
    thread.GetParam(&fileType, kDataMgrParamFileType);
    EXPECT_EQ(fileType, kFileTypeGenericTimeIQTxt);
    CWGetSetData get;
    get.paramId = kDataMgrParamTxtFileSampleRate;
    // A get fills in dataType as well as the value.
    Send(kMsgGetParam, &get);
    EXPECT_EQ(get.dataType, kDataTypeDouble);
    EXPECT_EQ(get.doubleValue, 2.5e6);

    // A set whose data type is not the parameter's is refused before any field is read.
    CWGetSetData wrong;
    // The pointer is never dereferenced, because the type check comes first.
    wrong.dataType = kDataTypeVoidPtr;
    wrong.paramId = kDataMgrParamFileName;
    wrong.pointerValue = reinterpret_cast<void*>(0x10);
    auto [text, stack] = Send(kMsgSetParam, &wrong);
    EXPECT_EQ(text, L"Programming error: the request's data type does not match the parameter.");
    EXPECT_EQ(stack, "CWDataMgrThread::OnMsgSetParam\n");
}

TEST_F(DataMgrThreadFixture, UnservedParametersAndMissingFile) {
    struct Case {
        int message;
        int paramId;
        int dataType;
        const wchar_t* text;
        const char* stack;
    };
    const Case cases[] = {
        {kMsgGetParam, kDataMgrParamReadFileData, 0, L"Unknown parameter type.",
         "CWDataMgrThread::OnMsgGetParam\n"},
        {kMsgSetParam, kDataMgrParamFileInfo, kDataTypeFileInfoPtr, L"Unknown parameter type.",
         "CWDataMgrThread::OnMsgSetParam\n"},
        {kMsgSetParam, kDataMgrParamFileType, kDataTypeInt, L"Unknown parameter type.",
         "CWDataMgrThread::OnMsgSetParam\n"},
        {kMsgGetParam, kDataMgrParamFileInfo, 0, L"No input file selected.",
         "CWDataMgrThread::OnMsgGetParam\n"},
        {kMsgGetParam, kDataMgrParamModFileInfo, 0, L"No input file selected.",
         "CWDataMgrThread::OnMsgGetParam\n"},
        {kMsgSetParam, kDataMgrParamReadFileData, kDataTypeCaptureRecordPtr, L"No input file selected.",
         "CWDataMgrThread::OnMsgSetParam\n"},
    };
    CKCaptureRecord capture;
    for (const Case& c : cases) {
        CWGetSetData r;
        r.paramId = c.paramId;
        r.dataType = c.dataType;
        // pointerValue is set in every row so a handler that reaches it finds a valid record.
        r.pointerValue = &capture;
        auto [text, stack] = Send(c.message, &r);
        EXPECT_EQ(text, c.text) << c.paramId;
        EXPECT_EQ(stack, c.stack) << c.paramId;
    }
    // Through the typed call, the requester's line follows.
    auto [text, stack] = ErrorOf([&] {
        CKFileInfo* info = nullptr;
        thread.GetParam(&info, kDataMgrParamFileInfo);
    });
    EXPECT_EQ(text, L"No input file selected.");
    EXPECT_EQ(stack, "CWDataMgrThread::OnMsgGetParam\nCWUIThread::GetParam\n");
}

TEST_F(DataMgrThreadFixture, RefusedMessagesAreShownByItsErrorDialog) {
    // A request sent without waiting is refused (and freed by the thread).
    auto* noWait = new CWGetSetData();
    // A no-wait set is refused as unhandled, and its request is freed by the thread.
    thread.PutMessage(kMsgSetParamNoWait, reinterpret_cast<uint64_t>(noWait));
    std::vector<std::wstring> lines = ShownError();
    EXPECT_TRUE(Contains(lines, L"Unhandled message in thread queue.")) << lines.size();

    thread.PutMessage(99);
    EXPECT_TRUE(Contains(ShownError(), L"Unhandled message in thread queue."));

    // A .dat name is accepted, but opening it fails.
    thread.SetParam(L"x.dat", kDataMgrParamFileName);
    thread.PutMessage(kMsgDataOpenDataFile);
    EXPECT_TRUE(Contains(ShownError(), L"Unsupported file type."));
}

TEST_F(DataMgrThreadFixture, SettingsMessagesReportDoneAlsoAfterAFailure) {
    CKAppSettings settings;
    settings.SetFileName(dir.Wide("t.config").c_str());
    settings.ResetContents();
    thread.SetParam(L"/rec/a.iqbin", kDataMgrParamFileName);
    thread.PutMessage(kMsgSaveSettings, reinterpret_cast<uint64_t>(&settings));
    // Done is posted to the main window, which is counted here.
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmSaveSettingsDone) == 1; }));

    thread.SetParam(L"/rec/b.iqtxt", kDataMgrParamFileName);
    thread.PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&settings));
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmRecallSettingsDone) == 1; }));
    // Recall restores the name saved from a.iqbin.
    EXPECT_EQ(thread.RequestFileName(), L"/rec/a.iqbin");

    // A settings file that cannot be read: the chain is told first, then the error is shown.
    CKAppSettings missing;
    missing.SetFileName(dir.Wide("no/such/file.config").c_str());
    thread.PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&missing));
    // The done count reaches 2 even though the recall failed, and only then is the error dialog
    // shown.
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmRecallSettingsDone) == 2; }));
    std::vector<std::wstring> lines = ShownError();
    EXPECT_TRUE(Contains(lines, L"Error opening settings file."));
}

}  // namespace
