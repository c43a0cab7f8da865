// Every settings key of every owner through the running application: a file that gives each key a value
// other than its default is recalled at start-up and saved again, and the saved file must equal it line
// for line. The keys are listed here from what each owner is meant to write, not from what it writes, so
// a key that is misspelt, out of order, not restored or lost shows as a difference. The adjacent-channel
// and the band-power measurements of the spectrum window exclude each other: one file each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "ui/CWThreadMessages.h"

namespace {

// The windows draw text when they are shown, which needs the GUI application object.
::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

// One line of a settings file. The owners whose recall starts from their defaults ("LFMRcvr:",
// "Engine:", "Instr:MultiXcvr:") also give the value that a recall without the key restores; an empty
// one means that the key is then not written at all.
struct Key {
    std::string name;
    std::string value;
    std::optional<std::string> restored = std::nullopt;
};
using Table = std::vector<Key>;

std::string Int(int v) {
    return std::to_string(v);
}
std::string Bool(bool v) {
    return v ? "1" : "0";
}
// Floats and doubles alike; every value below has an exact text at this precision.
std::string Real(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%e", v);
    return text;
}
std::string Quoted(const std::string& text) {
    return '"' + text + '"';
}
// Written as top, left, bottom, right.
std::string Rect(int left, int top, int right, int bottom) {
    return Int(top) + " " + Int(left) + " " + Int(bottom) + " " + Int(right);
}
// The rectangle of the n-th window: inside the free client area of the recalled main window, but not
// inside that of the main window at its first size, so that a limit of the old size would cut it.
std::string WindowRect(int n) {
    const int left = 20 + 40 * n, top = 60 + 20 * n;
    return Rect(left, top, left + 760, top + 560);
}

void Add(Table* t, const Table& more) {
    t->insert(t->end(), more.begin(), more.end());
}

// "Transmitter Waveform" and "Receiver Waveform" (plot types 0 to 5, 0 at first), the correlation
// windows (0 to 2, 1 at first, y axis fixed) and "Radar Range" (no plot type).
enum class XYKind { IQ, Corr, Range };

Table XYPlotKeys(const std::string& p, int n, XYKind kind) {
    Table t = {{p + "Visible", "1"},
               {p + "Window rect", WindowRect(n)},
               {p + "Xscale min value", Real(-0.125 * (n + 1))},
               {p + "Xscale max value", Real(2.5 * (n + 1))},
               {p + "Xscale auto", "0"},
               {p + "Yscale min value", Real(-100.0 + n)},
               {p + "Yscale max value", Real(10.0 + n)},
               {p + "Yscale auto", Bool(kind == XYKind::Corr)}};
    if (kind != XYKind::Range)
        t.push_back({p + "Plot type", kind == XYKind::IQ ? "3" : "2"});
    return t;
}

Table SpectrumKeys(bool acpr) {
    const std::string p = "PlotRcvrSpectrum:";
    Table t = {{p + "Visible", "1"},
               {p + "Window rect", WindowRect(2)},
               {p + "Auto num freqs on", "1"},
               {p + "Num freqs", "801"},
               {p + "Auto freq limits on", "0"},
               {p + "Start freq", Real(-2.5e6)},
               {p + "Stop freq", Real(3.75e6)},
               {p + "Auto RBW on", "0"},
               {p + "RBW", Real(25000.0)},
               {p + "Auto num avgs on", "0"},
               {p + "Num avgs", "20"},
               {p + "Yscale min value", Real(-120.0)},
               {p + "Yscale max value", Real(10.0)},
               {p + "Yscale auto", "1"},
               {p + "ACPR on", Bool(acpr)}};
    if (acpr)
        Add(&t, {{p + "ACPR center offset", Real(125000.0)},
                 {p + "ACPR center BW", Real(2e6)},
                 {p + "ACPR adjacent offset", Real(2.5e6)},
                 {p + "ACPR adjacent BW", Real(1.5e6)},
                 {p + "ACPR adjacent2 on", "1"},
                 {p + "ACPR adjacent2 offset", Real(5e6)},
                 {p + "ACPR adjacent2 BW", Real(1.25e6)},
                 {p + "ACPR extra on", "1"},
                 {p + "ACPR extra offset", Real(7.5e6)},
                 {p + "ACPR extra BW", Real(250000.0)},
                 {p + "ACPR adj rel to center on", "0"},
                 {p + "ACPR avg on", "1"},
                 {p + "ACPR avg factor", "8"}});
    t.push_back({p + "PiB on", Bool(!acpr)});
    if (!acpr) {
        t.push_back({p + "PiB num bands", "3"});
        for (int i = 0; i < 3; ++i) {
            const std::string band = p + "PiB band" + Int(i) + " ";
            Add(&t, {{band + "on", "1"},
                     {band + "freq", Real(-1.5e6 + 1.25e6 * i)},
                     {band + "BW", Real(500000.0 * (i + 1))},
                     {band + "avg on", "1"},
                     {band + "avg factor", Int(4 + i)}});
        }
    }
    return t;
}

// The instrument manager's record has four transmitters and four receivers.
Table InstrKeys() {
    const std::string p = "Instr:MultiXcvr:";
    const std::string zero = Real(0.0);
    Table t = {{p + "Model", "12", "0"},
               {p + "Xmtr sync ncos", "0", "1"},
               {p + "Xmtr center freq", Real(2.4e9), zero}};
    for (int i = 0; i < 4; ++i) {
        const std::string e = p + Int(i) + ":";
        Add(&t, {{e + "Xmtr on", "1", "0"},
                 {e + "Xmtr atten dB", Real(2.5 + i), zero},
                 {e + "Xmtr phase deg", Real(0.25 * (i + 1)), zero},
                 {e + "Xmtr center freq", Real(1e6 * (i + 1)), zero}});
    }
    Add(&t, {{p + "Rcvr num samples", "16384", "0"},
             {p + "Rcvr cal factor dB", Real(-3.5), zero},
             {p + "Rcvr center freq", Real(2.41e9), zero}});
    for (int i = 0; i < 4; ++i) {
        const std::string e = p + Int(i) + ":";
        Add(&t, {{e + "Rcvr on", "1", "0"},
                 {e + "Rcvr gain dB", Int(20 + i), "0"},
                 {e + "Rcvr phase deg", Real(0.5 * (i + 1)), zero},
                 {e + "Rcvr center freq", Real(-2e6 * (i + 1)), zero},
                 {e + "Rcvr gain control mode", "2", "1"},
                 {e + "Rcvr port", Int(2 + i % 3), "1"}});
    }
    Add(&t, {{p + "Trgr xmtr advance", "12", "0"},
             {p + "Trgr rcvr advance", "-7", "0"},
             {p + "Xcvr rate", "6", "0"},
             {p + "Connection type", "4", "1"},
             {p + "IP address", Quoted("192.168.2.1"), ""}});
    return t;
}

// Every key in the order of the chain; "MainWindow:Start immediate" is read but never written, so it is
// not in the table (FileText adds it).
Table AllKeys(bool acpr, const std::string& inputFile) {
    Table t = {{"MainWindow:Rect", Rect(40, 30, 1240, 930)},
               {"MainWindow:Rcvr type", "1"},
               {"LFMRcvr:Oversample rate", "8", "4"},
               {"LFMRcvr:Range min", Real(12.5), Real(0.0)},
               {"LFMRcvr:Range max", Real(450.0), Real(200.0)},
               {"LFMRcvr:Use range cal factor", "1", "0"},
               {"LFMRcvr:Range cal factor", Real(1.5), Real(0.0)},
               {"LFMRcvr:Equipment type", "2", "1"},
               {"Engine:Repeat type", "3", "1"},
               {"Engine:Repeat number", "25", "1000"},
               {"Engine:Repeat pace", Real(2.5), Real(1.0)},
               {"Engine:Xmtr index", "1", "0"},
               {"Engine:Rcvr1 index", "2", "0"},
               {"Engine:Rcvr2 index", "3", "1"}};
    Add(&t, XYPlotKeys("PlotXmtr:", 0, XYKind::IQ));
    Add(&t, XYPlotKeys("PlotRcvr:", 1, XYKind::IQ));
    Add(&t, SpectrumKeys(acpr));
    const std::string s = "PlotSpgm:";
    Add(&t, {{s + "Visible", "1"},
             {s + "Window rect", WindowRect(3)},
             {s + "Power scale min", Real(-90.0)},
             {s + "Power scale max", Real(-10.0)},
             {s + "Auto time range", "0"},
             {s + "Time range", Real(0.0025)},
             {s + "Auto freq", "0"},
             {s + "Start freq", Real(-2.5e6)},
             {s + "Stop freq", Real(1.5e6)},
             {s + "Auto RBW", "0"},
             {s + "RBW", Real(50000.0)},
             {s + "DSP window", "3"}});
    Add(&t, XYPlotKeys("PlotXmtrCorr:", 4, XYKind::Corr));
    Add(&t, XYPlotKeys("PlotRcvrCorr:", 5, XYKind::Corr));
    Add(&t, XYPlotKeys("PlotRange:", 6, XYKind::Range));
    Add(&t, {{"PlotScrlRange:Visible", "1"},
             {"PlotScrlRange:Window rect", WindowRect(7)},
             {"PlotScrlRange:Color scale min", Real(-40.0)},
             {"PlotScrlRange:Color scale max", Real(-5.0)},
             {"Results:Visible", "1"},
             {"Results:Window rect", WindowRect(8)},
             {"Results:Font size", "18"},
             {"DataManager:Input file", Quoted(inputFile)},
             {"DataManager:Txt file type", "13"},
             {"DataManager:Txt file sample rate", Real(1.536e7)},
             {"DataManager:Txt file center freq", Real(2.45e9)}});
    Add(&t, InstrKeys());
    return t;
}

std::vector<std::string> Lines(const Table& t) {
    std::vector<std::string> lines;
    for (const Key& k : t)
        lines.push_back(k.name + " = " + k.value);
    return lines;
}

// The table as a recall after a file without any key leaves it: the restoring owners at their defaults.
std::vector<std::string> RestoredLines(const Table& t) {
    std::vector<std::string> lines;
    for (const Key& k : t)
        if (!k.restored)
            lines.push_back(k.name + " = " + k.value);
        else if (!k.restored->empty())
            lines.push_back(k.name + " = " + *k.restored);
    return lines;
}

// A run would start after the recall with 1 and reset the spectrum's span, so the file holds the line
// with 0: read, never written.
const char kStartImmediate[] = "MainWindow:Start immediate = 0";

std::string FileText(const std::vector<std::string>& lines) {
    std::string text = "Settings File v1\n";
    for (const std::string& line : lines) {
        text += line + "\n";
        if (line.rfind("MainWindow:Rcvr type", 0) == 0)
            text += std::string(kStartImmediate) + "\n";
    }
    return text;
}

// The lines after the header.
std::vector<std::string> ReadBody(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> lines;
    if (!std::getline(in, line) || line != "Settings File v1")
        return {"(no header)"};
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Only the first difference is worth reading: the lines after it follow from it.
void ExpectSameLines(const std::vector<std::string>& saved, const std::vector<std::string>& expected) {
    const size_t n = std::min(saved.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
        if (saved[i] != expected[i]) {
            ADD_FAILURE() << "line " << i + 2 << " saved \"" << saved[i] << "\", expected \"" << expected[i]
                          << '"';
            return;
        }
    EXPECT_EQ(saved.size(), expected.size()) << "the first " << n << " lines agree";
}

std::string PrefixOf(const std::string& key) {
    return key.substr(0, key.find(':') + 1);
}

struct RoundTrip : apptest::AppFixture {
    void StartWithStartupFile(const std::vector<std::string>& lines) {
        std::filesystem::create_directories(UserDir());
        std::ofstream(UserDir() / "Ambrel Vexo Startup Settings.config") << FileText(lines);
        ASSERT_TRUE(app.CreateThread());
        ASSERT_TRUE(test::WaitUntil([&] { return app.AreAllThreadsReady(); }));
        ASSERT_TRUE(WaitForChains("recall end", recalls = 1));
    }
    bool WaitForChains(const std::string& end, size_t count) {
        return test::WaitUntil(
            "the main window's event \"" + end + "\" " + std::to_string(count) + " times", [&] {
                auto log = g_pMainWndw->GetEventLog();
                return static_cast<size_t>(std::count(log.begin(), log.end(), end)) >= count;
            });
    }
    // Each returns when its chain has ended.
    void Recall(const std::filesystem::path& path) {
        plat::PostMessage(MainFrame().hwnd, kWmBeginRecallSettings, 0, 0, path.wstring());
        ASSERT_TRUE(WaitForChains("recall end", ++recalls));
    }
    void Save(const std::filesystem::path& path) {
        plat::PostMessage(MainFrame().hwnd, kWmBeginSaveSettings, 0, 0, path.wstring());
        ASSERT_TRUE(WaitForChains("save end", ++saves));
    }
    void ExpectNoErrorDialog() {
        for (const Record& dialog : display.WindowsWithTemplate("ErrorDialog"))
            for (const auto& [id, lines] : dialog.listItems)
                for (const std::wstring& line : lines)
                    ADD_FAILURE() << "error dialog: " << std::filesystem::path(line).string();
        EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
    }
    std::string InputFile() {
        std::filesystem::create_directories(root);
        return std::filesystem::path(enginetest::WriteChirpFile(root / "chirp.iqbin", true)).string();
    }
    size_t recalls = 0, saves = 0;
};

struct RoundTripOfFile : RoundTrip, ::testing::WithParamInterface<bool> {};

}  // namespace

TEST(SettingsKeyTable, NoKeyIsPartOfAnotherUnderTheSamePrefix) {
    std::set<std::string> keys;
    for (bool acpr : {true, false})
        for (const Key& k : AllKeys(acpr, "chirp.iqbin"))
            keys.insert(k.name);
    keys.insert("MainWindow:Start immediate");
    // "MainWindow:" 3, "LFMRcvr:" 6, "Engine:" 6, the waveform and correlation windows 9 each; the
    // spectrum 14, "ACPR on" and 13 more, "PiB on", the band count and 3 bands of 5; the spectrogram 12,
    // "Radar Range" 8, the scrolling window 4, "Results:" 3, "DataManager:" 4; the transceiver 3, 4 per
    // transmitter, 3, 6 per receiver and 5.
    EXPECT_EQ(keys.size(), 178u);
    for (const std::string& a : keys)
        for (const std::string& b : keys)
            EXPECT_FALSE(a != b && PrefixOf(a) == PrefixOf(b) && b.find(a) != std::string::npos)
                << '"' << a << "\" is part of \"" << b << '"';
}

// The table keeps the prefixes in the order of the chain, each in one block, and gives every key once.
TEST(SettingsKeyTable, PrefixesInTheOrderOfTheChain) {
    const std::vector<std::string> chain = {
        "MainWindow:",       "LFMRcvr:",  "Engine:",       "PlotXmtr:",     "PlotRcvr:",
        "PlotRcvrSpectrum:", "PlotSpgm:", "PlotXmtrCorr:", "PlotRcvrCorr:", "PlotRange:",
        "PlotScrlRange:",    "Results:",  "DataManager:",  "Instr:"};
    for (bool acpr : {true, false}) {
        std::vector<std::string> order;
        std::set<std::string> names;
        for (const Key& k : AllKeys(acpr, "chirp.iqbin")) {
            if (order.empty() || order.back() != PrefixOf(k.name))
                order.push_back(PrefixOf(k.name));
            EXPECT_TRUE(names.insert(k.name).second) << k.name;
            EXPECT_EQ(k.restored.has_value(), k.name.rfind("LFMRcvr:", 0) == 0 ||
                                                  k.name.rfind("Engine:", 0) == 0 ||
                                                  k.name.rfind("Instr:MultiXcvr:", 0) == 0)
                << k.name;
        }
        EXPECT_EQ(order, chain);
    }
}

// Each file recalled at start-up and then on top of the other: whichever measurement was on before, a
// recall reproduces its file.
TEST_P(RoundTripOfFile, RecalledAndSavedAgainGivesTheSameLines) {
    const std::string input = InputFile();
    const bool first = GetParam();
    const std::vector<std::string> files[] = {Lines(AllKeys(first, input)), Lines(AllKeys(!first, input))};
    ASSERT_NO_FATAL_FAILURE(StartWithStartupFile(files[0]));
    for (size_t step = 0; step < 3; ++step) {
        const std::vector<std::string>& lines = files[step % 2];
        SCOPED_TRACE("file " + std::to_string(step + 1) + ", ACPR " + Bool(first == (step % 2 == 0)));
        if (step > 0) {
            std::ofstream(root / "recalled.config") << FileText(lines);
            ASSERT_NO_FATAL_FAILURE(Recall(root / "recalled.config"));
        }
        ASSERT_NO_FATAL_FAILURE(Save(root / "saved.config"));
        ExpectSameLines(ReadBody(root / "saved.config"), lines);
    }
    ExpectNoErrorDialog();
}

INSTANTIATE_TEST_SUITE_P(SpectrumMeasurementFirst, RoundTripOfFile, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ACPR" : "PowerInBand"; });

// After a file without any key the owners that start from their defaults hold them, and every other
// value is the one recalled before.
TEST_F(RoundTrip, AFileWithoutKeysRestoresOnlyTheDefaultsOfTheRestoringOwners) {
    const Table table = AllKeys(true, InputFile());
    ASSERT_NO_FATAL_FAILURE(StartWithStartupFile(Lines(table)));
    std::ofstream(root / "empty.config") << "Settings File v1\n";
    ASSERT_NO_FATAL_FAILURE(Recall(root / "empty.config"));
    ASSERT_NO_FATAL_FAILURE(Save(root / "saved.config"));
    ExpectSameLines(ReadBody(root / "saved.config"), RestoredLines(table));
    ExpectNoErrorDialog();
}

// A band count that no save could have written (a section holds 65536 characters, and a save names every
// band) is not taken: the bands stay as they were, instead of an allocation of that many bands and a
// save of as many lines.
TEST_F(RoundTrip, ABandCountNoSaveCouldWriteLeavesTheBands) {
    const Table table = AllKeys(false, InputFile());
    ASSERT_NO_FATAL_FAILURE(StartWithStartupFile(Lines(table)));
    for (const char* count : {"2000000000", "1000000"}) {
        SCOPED_TRACE(count);
        const std::string p = "PlotRcvrSpectrum:";
        std::ofstream(root / "bands.config")
            << FileText({p + "PiB on = 1", p + "PiB num bands = " + count, p + "PiB band0 on = 1",
                         p + "PiB band0 freq = 0.0"});
        ASSERT_NO_FATAL_FAILURE(Recall(root / "bands.config"));
        ASSERT_NO_FATAL_FAILURE(Save(root / "saved.config"));
        ExpectSameLines(ReadBody(root / "saved.config"), RestoredLines(table));
    }
    ExpectNoErrorDialog();
}
