// "Input File", headless: the texts of its fields and list, a file chosen with "Browse", the data
// manager's file read on show, the name sent on "Apply" and the names it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/CWVexoInputDlg.h"
#include "core/CKCArrayTD.h"
#include "iqfiles/CKIQBinFile.h"
#include "resources/AppDialogs.h"
#include "tests/app/AppDialogsTestSupport.h"

using namespace uimgrtest;

namespace {

// Makes one folder per test process, named after the process id, so separate test runs do not
// share files. create_directories does nothing when the folder already exists, and TearDown
// removes the folder with everything in it.
std::filesystem::path TempFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("vexo_input_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Writes an IQ binary file of count equal samples at rate, with a fixed center frequency. A
// non-null record is stored as the file's modulation description, so a null record gives an empty
// modulation list. Example: 1000 points at rate 1e6 span 1000 / 1e6 = 1 ms, shown as "1" "msec".
void WriteIQBin(const std::filesystem::path& path, int count, double rate, const CKModFileInfo* record) {
    std::vector<CKComplex> samples(count, CKComplex{0.5f, -0.5f});
    CKCArrayTD data;
    data.Set(samples.data(), count, rate, 0.0);
    data.SetCenterFrequency(2.4e9);
    CKIQBinFile writer;
    writer.SetFileName(path.wstring().c_str());
    writer.SetModFileInfo(record);
    writer.WriteToFile(&data);
}

// Puts a fake server in place of the data manager. It answers the file-name parameter from
// fileName and records each name the dialog sets in sentNames. g_pDataMgrThread points at it, so
// the dialog reaches the fake; each test then starts the UI manager itself.
struct InputDlgFixture : AppDialogsFixture {
    void SetUp() override {
        AppDialogsFixture::SetUp();
        dataMgr = std::make_unique<FakeServer>("FakeDataMgr");
        // Reads fileName at call time, so a test can change fileName between showings and the next
        // show picks up the new name. The heap copy is handed to the caller and is not freed here.
        dataMgr->gets[kDataMgrParamFileName] = [this](CWGetSetData* r) {
            r->dataType = kDataTypeWideString;
            wchar_t* copy = new wchar_t[fileName.size() + 1];
            std::wcscpy(copy, fileName.c_str());
            r->stringValue = copy;
        };
        // Tests compare sentNames to check that nothing is sent before "Apply" and that exactly
        // the applied name is sent after it.
        dataMgr->sets[kDataMgrParamFileName] = [this](CWGetSetData* r) {
            sentNames.push_back(r->stringValue);
        };
        // The assertion ends SetUp before the global pointer is set when the fake cannot start.
        ASSERT_TRUE(dataMgr->Start());
        g_pDataMgrThread = dataMgr.get();
        dir = TempFolder();
    }
    void TearDown() override {
        // The UI manager stops before the global pointer is cleared, so a running dialog cannot
        // reach a null data manager.
        StopUIMgr();
        g_pDataMgrThread = nullptr;
        AppDialogsFixture::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::wstring fileName;
    std::vector<std::wstring> sentNames;
    std::unique_ptr<FakeServer> dataMgr;
    std::filesystem::path dir;
};

}  // namespace

// Separators fall every three digits from the right; 10,000,000,000 checks that a count beyond the
// 32-bit range passes through int64_t whole.
TEST(CWVexoInputDlgTexts, PointCountsGroupThreeDigits) {
    const std::pair<int64_t, const wchar_t*> cases[] = {{0, L"0"},
                                                        {999, L"999"},
                                                        {1000, L"1,000"},
                                                        {1234567, L"1,234,567"},
                                                        {10000000000LL, L"10,000,000,000"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(CWVexoInputDlg::FormatPointCount(count), text) << count;
}

// Hour and minute are padded to two digits, but the seconds are not padded and carry six decimals:
// 5.25 gives "5.250000". The date comes first only once it is set. Negative seconds put the minus
// sign before the whole text and the magnitude in the seconds field: -0.5 gives "-01:02:0.500000".
TEST(CWVexoInputDlgTexts, TimeOriginKeepsTheSecondsUnpaddedAndPutsTheDateFirst) {
    CKDateTime time;
    time.hour = 12;
    time.minute = 30;
    time.seconds = 5.25;
    EXPECT_EQ(CWVexoInputDlg::FormatTimeOrigin(time), L"12:30:5.250000");
    time.date = CKDate{7, 3, 2024};
    EXPECT_EQ(CWVexoInputDlg::FormatTimeOrigin(time), L"07-Mar-2024 12:30:5.250000");
    CKDateTime early;
    early.hour = 1;
    early.minute = 2;
    early.seconds = -0.5;
    EXPECT_EQ(CWVexoInputDlg::FormatTimeOrigin(early), L"-01:02:0.500000");
}

TEST(CWVexoInputDlgTexts, ListLinesForEachModulationKind) {
    using Lines = std::vector<std::wstring>;
    CKModFileInfo psk;
    psk.modKind = kModKindPskQam;
    psk.modulation = 6;
    psk.symbolRate = 2.5e6;
    psk.filter = 2;
    psk.filterParameter = 0.35f;
    // Modulation 6 expects "16-QAM" and filter 2 expects "Root Raised Cosine", followed by a
    // filter-parameter line. A symbol rate of 2.5e6 is scaled to "2.5 Msym/sec".
    EXPECT_EQ(CWVexoInputDlg::ModulationLines(psk),
              (Lines{L"Modulation: 16-QAM", L"Symbol rate: 2.5 Msym/sec", L"Filter: Root Raised Cosine",
                     L"Filter Parameter: 0.35"}));
    // Modulation 4 is shown as "Unknown". 999 stays in plain sym/sec because it is below a
    // thousand. Filter 0 gives "None" and no parameter line, so three lines are expected instead
    // of four.
    psk.modulation = 4;
    psk.symbolRate = 999;
    psk.filter = 0;
    EXPECT_EQ(CWVexoInputDlg::ModulationLines(psk),
              (Lines{L"Modulation: Unknown", L"Symbol rate: 999 sym/sec", L"Filter: None"}));

    CKModFileInfo wlan;
    wlan.modKind = kModKind80211a;
    wlan.bitRate = 54e6;
    wlan.SetKindInt32(52, 12);
    EXPECT_EQ(CWVexoInputDlg::ModulationLines(wlan),
              (Lines{L"Modulation: 802.11a", L"Bit rate: 54 Mbps", L"Number of symbols per frame: 12"}));

    // Each kind value set below yields one line. A value with no name still gives its line, as
    // "Unknown", rather than being dropped.
    CKModFileInfo lte;
    lte.modKind = kModKindLte;
    lte.SetKindInt32(48, 2);
    lte.SetKindInt32(52, 1);
    lte.SetKindInt32(56, 5);
    lte.SetKindInt32(60, 3);
    lte.SetKindInt32(92, 1);
    EXPECT_EQ(CWVexoInputDlg::ModulationLines(lte),
              (Lines{L"Signal: LTE PDSCH", L"Bandwidth: 1.4 MHz", L"Symbol type: 256-QAM", L"Prefix: Unknown",
                     L"Ref sequence: Standard"}));

    // A default-constructed record yields no lines at all.
    CKModFileInfo none;
    EXPECT_TRUE(CWVexoInputDlg::ModulationLines(none).empty());
}

TEST_F(InputDlgFixture, ShowReadsTheDataManagerFileSilentlyAndBrowseShowsAnLFMFile) {
    const auto plain = dir / "thousand.iqbin";
    WriteIQBin(plain, 1000, 1e6, nullptr);
    // Set before the UI manager starts, because showing the dialog asks the fake for this name.
    fileName = plain.wstring();
    StartUIMgr();
    Send(kMsgShowDialog, kDlgInputFile);
    const plat::HWND dlg = DialogHwnd("104");
    auto state = display.WindowState(dlg);
    EXPECT_EQ(state.controls[res::kInputFileName].text, fileName);
    EXPECT_EQ(state.controls[res::kInputTotalTime].text, L"1");
    EXPECT_EQ(state.controls[res::kInputTotalTimeUnit].text, L"msec");
    EXPECT_EQ(state.controls[res::kInputNumPoints].text, L"1,000");
    // The file was written without a time origin, so the time shows as all zeros.
    EXPECT_EQ(state.controls[res::kInputTimeOrigin].text, L"00:00:0.000000");
    EXPECT_TRUE(state.controls[res::kInputModulation].lines.empty());

    CKModFileInfo lfm;
    lfm.modKind = kModKindLfm;
    lfm.SetStartFrequency(-5e6);
    lfm.SetStopFrequency(5e6);
    lfm.SetPulseDuration(1e-5);
    lfm.SetPulseInterval(1e-3);
    const auto chirp = dir / "chirp.iqbin";
    // 999 points at 1e6 take 999 µs, which is under one millisecond, so the unit switches to µsec.
    WriteIQBin(chirp, 999, 1e6, &lfm);
    plat::HeadlessDisplay::FileDialogScript script;
    script.path = chirp.wstring();
    // The scripted file dialog returns this path when the Browse click opens it.
    display.ScriptFileDialog(script);
    display.UserClick(dlg, res::kInputBrowse);
    // Lets the UI manager process the queued click before the window state is read.
    Settle();
    state = display.WindowState(dlg);
    EXPECT_EQ(state.controls[res::kInputFileName].text, chirp.wstring());
    EXPECT_EQ(state.controls[res::kInputNumPoints].text, L"999");
    EXPECT_EQ(state.controls[res::kInputTotalTime].text, L"999");
    EXPECT_EQ(state.controls[res::kInputTotalTimeUnit].text, L"\u00b5sec");
    const auto& lines = state.controls[res::kInputModulation].lines;
    // The LFM record gives five lines; only the first two are checked here.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], L"Modulation: LFM");
    EXPECT_EQ(lines[1], L"Start frequency: -5 MHz");
    EXPECT_TRUE(sentNames.empty());  // nothing is sent before "Apply"

    display.UserClick(dlg, res::kInputApply);
    Settle();
    EXPECT_EQ(sentNames, (std::vector<std::wstring>{chirp.wstring()}));
    // "Apply" both sends the name and hides the dialog.
    EXPECT_FALSE(display.WindowState(dlg).visible);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(InputDlgFixture, AnUnsupportedNameIsReportedOnlyAfterBrowse) {
    fileName = (dir / "capture.wav").wstring();
    StartUIMgr();
    Send(kMsgShowDialog, kDlgInputFile);
    // Opening with an unsupported name reports nothing, and the point count falls back to "0".
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(State("104").controls[res::kInputNumPoints].text, L"0");

    // Declared before the Browse click that should raise exactly one report.
    ExpectErrors(1);
    plat::HeadlessDisplay::FileDialogScript script;
    script.path = fileName;
    display.ScriptFileDialog(script);
    display.UserClick(DialogHwnd("104"), res::kInputBrowse);
    Settle();
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // errors[0][0] is the first line of the first report.
    EXPECT_EQ(errors[0][0], L"The extension of the specified file does not match a supported file format.");
}

// A typed name longer than 259 characters is refused on "Apply" as "Browse" refuses it, instead of being
// cut to another file's name; one of 259 characters is sent whole.
TEST_F(InputDlgFixture, ApplyRefusesATypedNameThatBrowseWouldRefuse) {
    StartUIMgr();
    Send(kMsgShowDialog, kDlgInputFile);
    const plat::HWND dlg = DialogHwnd("104");
    const std::wstring folder = dir.wstring() + L"/";
    // Builds a name of exactly length characters: the folder, then 'a's, then the six characters
    // of ".iqbin". Example: with a 40-character folder, 259 takes 259 - 40 - 6 = 213 'a's.
    const auto nameOfLength = [&](size_t length) {
        return folder + std::wstring(length - folder.size() - 6, L'a') + L".iqbin";
    };
    const std::wstring longest = nameOfLength(259);
    const std::wstring tooLong = nameOfLength(260);

    ExpectErrors(1);
    display.UserType(dlg, res::kInputFileName, tooLong);
    display.UserClick(dlg, res::kInputApply);
    Settle();
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0][0], L"The name is too long: at most 259 characters.");
    // The report names the Apply handler exactly once, so the refusal comes from "Apply" itself.
    EXPECT_EQ(std::count(errors[0].begin(), errors[0].end(), L"CWVexoInputDlg::OnApplyButton"), 1);
    EXPECT_TRUE(sentNames.empty());
    auto state = display.WindowState(dlg);
    EXPECT_TRUE(state.visible);  // open, with the user's entry
    // The typed text is kept so the user can correct it.
    EXPECT_EQ(state.controls[res::kInputFileName].text, tooLong);

    display.UserType(dlg, res::kInputFileName, longest);
    display.UserClick(dlg, res::kInputApply);
    Settle();
    EXPECT_EQ(sentNames, (std::vector<std::wstring>{longest}));
    EXPECT_FALSE(display.WindowState(dlg).visible);
    // Still one report, because the 259-character name raised no new error.
    EXPECT_EQ(ErrorLines().size(), 1u);
}

// After a file that cannot be described, the dialog shows nothing of the file described before it: not on
// its next opening with the data manager's file, nor after "Browse".
TEST_F(InputDlgFixture, AFileThatCannotBeDescribedShowsNothingOfTheFileBefore) {
    CKModFileInfo lfm;
    lfm.modKind = kModKindLfm;
    lfm.SetStartFrequency(-5e6);
    lfm.SetStopFrequency(5e6);
    lfm.SetPulseDuration(1e-5);
    lfm.SetPulseInterval(1e-3);
    const auto chirp = dir / "chirp.iqbin";
    WriteIQBin(chirp, 999, 1e6, &lfm);
    const auto damaged = dir / "damaged.iqbin";
    // Has the right extension but plain text instead of a header, so the file exists yet cannot be
    // read.
    std::ofstream(damaged) << "not an iqbin header";
    struct Case {
        const char* name;
        std::filesystem::path file;
        bool browse;  // chosen with "Browse" (its error shown), else typed, applied and shown on reopening
    };
    // The typed cases cover a wrong extension, a missing file and unreadable content. The browsed
    // case shows the same unreadable file through "Browse".
    const Case cases[] = {
        {"typed, unsupported extension", dir / "capture.wav", false},
        {"typed, missing", dir / "gone.iqbin", false},
        {"typed, damaged header", damaged, false},
        {"browsed, damaged header", damaged, true},
    };
    StartUIMgr();
    // One UI manager serves every case. Each case first reopens with the described chirp file, so
    // the dialog is refilled before the bad file is tried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fileName = chirp.wstring();
        Send(kMsgShowDialog, kDlgInputFile);
        const plat::HWND dlg = DialogHwnd("104");
        auto state = display.WindowState(dlg);
        // These assertions stop the case when the chirp did not fill the fields; otherwise the
        // later empty-field checks could pass on fields that were already empty.
        ASSERT_EQ(state.controls[res::kInputNumPoints].text, L"999");
        ASSERT_FALSE(state.controls[res::kInputSampleRate].text.empty());
        ASSERT_EQ(state.controls[res::kInputModulation].lines.size(), 5u);
        if (c.browse) {
            ExpectErrors(1);
            plat::HeadlessDisplay::FileDialogScript script;
            script.path = c.file.wstring();
            display.ScriptFileDialog(script);
            display.UserClick(dlg, res::kInputBrowse);
            Settle();
        } else {
            display.UserType(dlg, res::kInputFileName, c.file.wstring());
            display.UserClick(dlg, res::kInputApply);
            Settle();
            ASSERT_FALSE(sentNames.empty());
            EXPECT_EQ(sentNames.back(), c.file.wstring());
            // After "Apply", the fake answers with the bad name, so the reopening reads that file.
            fileName = c.file.wstring();
            Send(kMsgShowDialog, kDlgInputFile);
        }
        state = display.WindowState(dlg);
        EXPECT_EQ(state.controls[res::kInputFileName].text, c.file.wstring());
        // Total time and point count show "0", while the fields checked below show empty text.
        EXPECT_EQ(state.controls[res::kInputTotalTime].text, L"0");
        EXPECT_EQ(state.controls[res::kInputNumPoints].text, L"0");
        for (int id : {res::kInputTimeOrigin, res::kInputSampleRate, res::kInputSampleRateUnit,
                       res::kInputCenterFreq, res::kInputCenterFreqUnit})
            EXPECT_EQ(state.controls[id].text, L"") << id;
        EXPECT_TRUE(state.controls[res::kInputModulation].lines.empty());
        // Cancel closes the dialog, so the next case's show opens it afresh.
        display.UserClick(dlg, res::kInputCancel);
        Settle();
    }
}
