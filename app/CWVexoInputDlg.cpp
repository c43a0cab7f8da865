/*
 * Fills the Input File dialog from a chosen IQ file and sends its name to the data manager.
 * Opening the dialog fetches the current name from the data manager and shows its header without
 * reporting errors. Browse runs the file dialog and shows the header with errors reported. Apply
 * checks the name's length, hands it over and closes only on success. ShowFileParameters picks a
 * reader by the file's extension and stores the header in m_fileInfo (and, for .iqbin, the
 * modulation record in m_modFileInfo), which the static formatters turn into field texts.
 */
#include "app/CWVexoInputDlg.h"

#include <cmath>
#include <memory>

#include "app/CWVexoGlobals.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "core/CKUnits.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKIQTxtFile.h"
#include "iqfiles/CKSIQFile.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "resources/AppDialogs.h"
#include "ui/CKUnitsDlgItems.h"
#include "ui/CWUIThread.h"

namespace {

constexpr size_t kMaxFileNameLength = 259;  // 260 with the terminator

// "%.*lf %s" in the unit of the value's size: below 1000 the first unit, below 1e6 the second, below 1e9
// the third, else the fourth.
std::wstring RateText(double value, const char* const units[4]) {
    const double size = std::fabs(value);
    // The unit is chosen from the magnitude, so a negative rate scales like its positive; e.g.
    // 2.5e6 selects the third unit and shows 2.5 in it.
    int unit = size < 1e3 ? 0 : size < 1e6 ? 1 : size < 1e9 ? 2 : 3;
    const double divisor[] = {1.0, 1e3, 1e6, 1e9};
    const double shown = value / divisor[unit];
    return CWVexoModelessDlg::Format("%.*lf %s", GetNumSignificantDecimals(shown), shown, units[unit]);
}

// Formats into a fixed buffer of kUnitTextBufferSize characters and returns it as a string.
std::wstring FrequencyText(double hz) {
    wchar_t buffer[kUnitTextBufferSize];
    FormatFrequencyWithUnits(hz, buffer, kUnitTextBufferSize);
    return buffer;
}

std::wstring TimeText(double seconds) {
    wchar_t buffer[kUnitTextBufferSize];
    FormatTimeWithUnits(seconds, buffer);
    return buffer;
}

}  // namespace

CWVexoInputDlg::CWVexoInputDlg() : CWVexoModelessDlg(res::InputFileTemplate(), res::kInputCancel) {}

// Inserts a comma every three digits counting from the right, skipping a leading minus; e.g.
// 1234567 gets commas at 4 then 1, giving "1,234,567", and -1234 gives "-1,234".
std::wstring CWVexoInputDlg::FormatPointCount(int64_t count) {
    std::wstring digits = std::to_wstring(count);
    const size_t first = digits[0] == L'-' ? 1 : 0;
    for (size_t i = digits.size(); i > first + 3; i -= 3)
        digits.insert(i - 3, 1, L',');
    return digits;
}

std::wstring CWVexoInputDlg::FormatTimeOrigin(const CKDateTime& time) {
    // A negative time puts the sign ahead of the hour and shows the seconds as their magnitude
    // with six decimals.
    std::wstring text = time.seconds < 0
                            ? Format("-%.02d:%.02d:%.*lf", time.hour, time.minute, 6, std::fabs(time.seconds))
                            : Format("%.02d:%.02d:%.*lf", time.hour, time.minute, 6, time.seconds);
    // A zero date means there is none, so only the time is shown; otherwise the date's text from
    // GetDD_Mon_YYYY comes first.
    if (time.date.IsZero())
        return text;
    wchar_t date[CKDate::kTextSize];
    time.date.GetDD_Mon_YYYY(date);
    return std::wstring(date) + L" " + text;
}

// Builds the list lines for one modulation kind; a kind not handled below returns no lines, which
// empties the list box.
std::vector<std::wstring> CWVexoInputDlg::ModulationLines(const CKModFileInfo& info) {
    std::vector<std::wstring> lines;
    switch (info.modKind) {
        case kModKindPskQam: {
            const wchar_t* modulation = L"Modulation: Unknown";
            // Only codes 1, 2, 3, 6 and 7 have a name here; any other code shows "Unknown".
            switch (info.modulation) {
                case 1:
                    modulation = L"Modulation: BPSK";
                    break;
                case 2:
                    modulation = L"Modulation: QPSK";
                    break;
                case 3:
                    modulation = L"Modulation: 8-PSK";
                    break;
                case 6:
                    modulation = L"Modulation: 16-QAM";
                    break;
                case 7:
                    modulation = L"Modulation: 64-QAM";
                    break;
                default:
                    break;
            }
            lines.push_back(modulation);
            static const char* const kSymbolUnits[] = {"sym/sec", "ksym/sec", "Msym/sec", "Gsym/sec"};
            lines.push_back(L"Symbol rate: " + RateText(info.symbolRate, kSymbolUnits));
            // The filter parameter is listed only for filter codes 1 and 2.
            if (info.filter == 1) {
                lines.push_back(L"Filter: Raised Cosine");
                lines.push_back(Format("Filter Parameter: %.2f", info.filterParameter));
            } else if (info.filter == 2) {
                lines.push_back(L"Filter: Root Raised Cosine");
                lines.push_back(Format("Filter Parameter: %.2f", info.filterParameter));
            } else {
                lines.push_back(L"Filter: None");
            }
            break;
        }
        case kModKind80211a: {
            static const char* const kBitUnits[] = {"bps", "kbps", "Mbps", "Gbps"};
            lines.push_back(L"Modulation: 802.11a");
            lines.push_back(L"Bit rate: " + RateText(info.bitRate, kBitUnits));
            lines.push_back(Format("Number of symbols per frame: %d", info.GetSymbolsPerFrame()));
            break;
        }
        case kModKindLte: {
            const int signal = info.GetLteSignal();
            lines.push_back(signal == 1   ? L"Signal: LTE PUSCH"
                            : signal == 2 ? L"Signal: LTE PDSCH"
                                          : L"Signal: LTE");
            static const char* const kBandwidths[] = {"1.4", "3", "5", "10", "15", "20"};
            const int bandwidth = info.GetLteBandwidth();
            // Codes 1 to 6 index the table, so 4 gives "10 MHz"; any other code gives "unknown".
            lines.push_back(Format("Bandwidth: %s MHz", bandwidth >= 1 && bandwidth <= 6
                                                            ? kBandwidths[bandwidth - 1]
                                                            : "unknown"));
            static const char* const kSymbols[] = {"BPSK", "QPSK", "16-QAM", "64-QAM", "256-QAM"};
            const int symbol = info.GetLteSymbolType();
            // Codes 1 to 5 index the symbol table; anything else shows "unknown".
            lines.push_back(
                Format("Symbol type: %s", symbol >= 1 && symbol <= 5 ? kSymbols[symbol - 1] : "unknown"));
            const int prefix = info.GetLtePrefix();
            lines.push_back(Format("Prefix: %s", prefix == 1   ? "Normal"
                                                 : prefix == 2 ? "Extended"
                                                               : "Unknown"));
            const int reference = info.GetLteRefSequence();
            lines.push_back(reference == 0   ? L"Ref sequence: Simple"
                            : reference == 1 ? L"Ref sequence: Standard"
                                             : L"Ref sequence: Unknown");
            break;
        }
        case kModKindLfm:
            lines.push_back(L"Modulation: LFM");
            lines.push_back(L"Start frequency: " + FrequencyText(info.GetStartFrequency()));
            lines.push_back(L"Stop frequency: " + FrequencyText(info.GetStopFrequency()));
            lines.push_back(L"Pulse duration: " + TimeText(info.GetPulseDuration()));
            lines.push_back(L"Pulse interval: " + TimeText(info.GetPulseInterval()));
            break;
        default:
            break;
    }
    return lines;
}

// Reads the header and the modulation record of an .iqbin file into the two members.
bool CWVexoInputDlg::ReadModulationParameters(const std::wstring& fileName, bool showErrors) {
    // Both records are reset first, so a false return never leaves another file's data behind.
    m_fileInfo.Reset();
    m_modFileInfo.Reset();
    // An empty name or one that is not .iqbin returns false without opening anything.
    if (fileName.empty() || !CKIQBinFile::IsIQBinFileName(fileName.c_str()))
        return false;
    try {
        CKIQBinFile reader;
        reader.SetFileName(fileName.c_str());
        // The reader gets the name as given, while the header read uses its FileSystemName form.
        reader.GetFileInfo(FileSystemName(fileName).c_str(), &m_fileInfo);
        m_modFileInfo.Set(&reader.GetModFileInfo());
        return true;
    } catch (CKError* e) {
        if (showErrors)
            Report(e, "CWVexoInputDlg::ReadModulationParameters");
        else
            delete e;
        return false;
    }
}

// Every field is cleared first, so that a file whose header cannot be read never shows what another file
// held: its time and points read 0, and its origin, rates and modulation stay blank.
void CWVexoInputDlg::ShowFileParameters(const std::wstring& fileName, bool showErrors) {
    // Any CKError raised by a reader, or thrown for an unknown extension, ends up in the catch
    // below.
    try {
        FormatTimeToDlgItem(0.0, this);
        SetItemText(res::kInputNumPoints, L"0");
        for (int id : {res::kInputTimeOrigin, res::kInputSampleRate, res::kInputSampleRateUnit,
                       res::kInputCenterFreq, res::kInputCenterFreqUnit})
            SetItemText(id, L"");
        SetListItems(res::kInputModulation, {});
        // Reset here so only an .iqbin file, whose reader fills it, lists any modulation lines.
        m_modFileInfo.Reset();
        const wchar_t* name = fileName.c_str();
        if (CKSIQFile::IsSIQFileName(name)) {
            m_fileInfo.Reset();
            CKSIQFile reader;
            reader.GetFileInfo(name, &m_fileInfo);
        } else if (CKIQBinFile::IsIQBinFileName(name)) {
            // On failure the fields keep the cleared values set above.
            if (!ReadModulationParameters(fileName, showErrors))
                return;
        } else if (CKIQTxtFile::IsIQTxtFileName(name)) {
            m_fileInfo.Reset();
            CKIQTxtFile reader;
            reader.SetFileName(name);
            reader.GetFileInfo(FileSystemName(fileName).c_str(), &m_fileInfo);
        } else {
            // Any other extension is refused; with showErrors false the fields simply stay
            // cleared.
            throw new CKError("The extension of the specified file does not match a supported file format.");
        }
        // The duration is samples over rate; e.g. 1,000,000 samples at 2e6 samples per second
        // shows 0.5 s.
        FormatTimeToDlgItem(static_cast<double>(m_fileInfo.numSamples) / m_fileInfo.sampleRate, this);
        SetItemText(res::kInputNumPoints, FormatPointCount(m_fileInfo.numSamples));
        SetItemText(res::kInputTimeOrigin, FormatTimeOrigin(m_fileInfo.startTime));
        FormatSampleRateToDlgItem(m_fileInfo.sampleRate, this, res::kInputSampleRate,
                                  res::kInputSampleRateUnit);
        FormatFrequencyToDlgItem(m_fileInfo.centerFrequency, this, res::kInputCenterFreq,
                                 res::kInputCenterFreqUnit);
        SetListItems(res::kInputModulation, ModulationLines(m_modFileInfo));
    } catch (CKError* e) {
        if (showErrors)
            Report(e, "CWVexoInputDlg::ShowFileParameters");
        else
            delete e;
    }
}

// Refreshes only when the dialog is being shown and the data manager thread exists.
void CWVexoInputDlg::OnShowWindow(bool show) {
    if (!show || !g_pDataMgrThread)
        return;
    try {
        const wchar_t* copy = nullptr;
        // GetParam hands back a copy of the name that must go back through ReleaseFileName, so it
        // is copied into a string before release.
        g_pDataMgrThread->GetParam(&copy, kDataMgrParamFileName);
        if (!copy)
            return;
        const std::wstring name = copy;
        CWDataMgrThread::ReleaseFileName(copy);
        SetItemText(res::kInputFileName, name);
        // An empty name leaves the parameter fields as they were. Errors are not reported here, so
        // opening the dialog never raises an error box.
        if (!name.empty())
            ShowFileParameters(name, false);
    } catch (CKError* e) {
        Report(e, "CWVexoInputDlg::OnShowWindow");
    }
}

void CWVexoInputDlg::OnButton(int id, int notifyCode) {
    // Only clicks are handled; other notifications from the buttons are ignored.
    if (notifyCode != plat::BN_CLICKED)
        return;
    if (id == res::kInputBrowse)
        OnBrowseButton();
    else if (id == res::kInputApply)
        OnApplyButton();
}

void CWVexoInputDlg::OnBrowseButton() {
    plat::FileDialogRequest request;
    request.save = false;
    request.owner = GetHwnd();
    request.filters = {{L"All Files", L"*.iqbin;*.iqtxt;*.siqd"},
                       {L"IQBin Files", L"*.iqbin"},
                       {L"IQTxt Files", L"*.iqtxt"},
                       {L"Siqd Files", L"*.siqd"}};
    request.pathMustExist = true;
    request.fileMustExist = true;
    std::wstring path;
    int filter = 0;
    // A cancelled dialog leaves the name and fields unchanged.
    if (!plat::RunFileDialog(request, &path, &filter))
        return;
    SetItemText(res::kInputFileName, path);
    // The user picked this file, so failures to read it are reported.
    ShowFileParameters(path, true);
}

void CWVexoInputDlg::OnApplyButton() {
    if (!g_pDataMgrThread)
        return;
    try {
        // A longer name would be cut into another file's name; "Browse" refuses it the same way.
        const std::wstring name = GetItemText(res::kInputFileName);
        // The length is counted without the terminator, so 259 characters pass and 260 do not.
        if (name.size() > kMaxFileNameLength)
            throw new CKError(
                Format("The name is too long: at most %d characters.", static_cast<int>(kMaxFileNameLength))
                    .c_str());
        g_pDataMgrThread->SetParam(name.c_str(), kDataMgrParamFileName);
    } catch (CKError* e) {
        Report(e, "CWVexoInputDlg::OnApplyButton");
        return;
    }
    // Reached only when the name was sent without error; a refused name keeps the dialog open.
    CloseDialog();
}
