/*
 * Gives each of the four transceiver control dialog classes a fixed description
 * (CWVexoXcvrFamily), and keeps the table that links a dialog type, a menu command, the offered
 * models and a factory. Each Family() builds its description once, as a function-local static on
 * the first call, so all dialogs of one class share it. The constructors pass that description and
 * the channel counts to the CWVexoInstrRadarDlg base. The lookups scan the static table in order
 * and return a pointer into it, or null.
 */
#include "app/CWVexoInstrRadarDlgs.h"

#include "app/CWVexoMessageIds.h"
#include "resources/MainMenu.h"

namespace {

// Builds count texts made of the prefix and a number counting up from first. For example ("Tx", 1,
// 4) gives Tx1 to Tx4, and ("DAC ", 0, 4) gives "DAC 0" to "DAC 3". A count of zero or less gives
// an empty list.
std::vector<std::wstring> Numbered(const wchar_t* prefix, int first, int count) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(prefix + std::to_wstring(first + i));
    return texts;
}

// Entry i stands for rate configuration i + 1.
std::vector<std::pair<std::wstring, CKInstrRateConfig>> AD936XConfigurations() {
    const wchar_t* const texts[] = {L"2 Msps",
                                    L"5 Msps",
                                    L"8 Msps",
                                    L"10 Msps",
                                    L"12 Msps",
                                    L"20 Msps",
                                    L"24 Msps",
                                    L"25 Msps",
                                    L"30 Msps",
                                    L"40 Msps",
                                    L"LTE 10: 15.36 Msps",
                                    L"LTE 20: 30.72 Msps",
                                    L"GSM: 1.625 Msps",
                                    L"GSM: 3.25 Msps",
                                    L"GSM: 6.5 Msps",
                                    L"WLAN: 20 Msps",
                                    L"User Defined"};
    std::vector<std::pair<std::wstring, CKInstrRateConfig>> entries;
    // The bound 17 matches the seventeen texts above, and texts[i] is read without a check, so
    // adding or removing a text needs this bound changed too. With i + 1, "2 Msps" gets
    // configuration 1 and "User Defined" gets 17.
    for (int i = 0; i < 17; ++i)
        entries.emplace_back(texts[i], i + 1);
    return entries;
}

}  // namespace

// Built on the first call only; C++ static initialisation is thread-safe. The rate configuration
// list comes from AD936XConfigurations, and both channel lists are "1" and "2".
const CWVexoXcvrFamily& CWVexoInstrRadarAD936XDlg::Family() {
    static const CWVexoXcvrFamily kFamily{"CWVexoInstrRadarAD936XDlg",
                                          res::AD936XTemplate,
                                          &res::kAD936XIds,
                                          {L"1", L"2"},
                                          {L"1", L"2"},
                                          AD936XConfigurations(),
                                          kXcvrRateNone,
                                          0.0,
                                          CWVexoXcvrFamily::kBothLOs,
                                          true,
                                          "%.2f",
                                          true};
    return kFamily;
}

// Offers two named configurations, given directly rather than numbered from a list.
const CWVexoXcvrFamily& CWVexoInstrRadarADRV9009Dlg::Family() {
    static const CWVexoXcvrFamily kFamily{
        "CWVexoInstrRadarADRV9009Dlg",
        res::ADRV9009Template,
        &res::kADRV9009Ids,
        {L"1", L"2"},
        {L"1", L"2"},
        {{L"ZCU102 boot config", kXcvrRate200}, {L"ZC706 boot config", kXcvrRate201}},
        kXcvrRateNone,
        0.0,
        CWVexoXcvrFamily::kRcvrLOOnly,
        true,
        "%.1f",
        false};
    return kFamily;
}

// Channel names come from Numbered, so they are Tx1 to Tx4 and Rx1 to Rx4. Exactly one rate
// configuration is offered.
const CWVexoXcvrFamily& CWVexoInstrRadarADRV9026Dlg::Family() {
    static const CWVexoXcvrFamily kFamily{"CWVexoInstrRadarADRV9026Dlg",
                                          res::ADRV9026Template,
                                          &res::kADRV9026Ids,
                                          Numbered(L"Tx", 1, 4),
                                          Numbered(L"Rx", 1, 4),
                                          {{L"245.76 Msps", kXcvrRate1000}},
                                          kXcvrRateNone,
                                          0.0,
                                          CWVexoXcvrFamily::kBothLOs,
                                          true,
                                          "%.1f",
                                          false};
    return kFamily;
}

// Unlike the other three families, this one has an empty configuration list and a fixed rate with
// a number in its place. Channels are DAC 0 to DAC 3 and ADC 0 to ADC 3.
const CWVexoXcvrFamily& CWVexoInstrRadarAD9081Dlg::Family() {
    static const CWVexoXcvrFamily kFamily{"CWVexoInstrRadarAD9081Dlg",
                                          res::AD9081Template,
                                          &res::kAD9081Ids,
                                          Numbered(L"DAC ", 0, 4),
                                          Numbered(L"ADC ", 0, 4),
                                          {},
                                          kXcvrRate1100,
                                          2.5e8,
                                          CWVexoXcvrFamily::kRcvrLOAndNCOs,
                                          false,
                                          "%.1f",
                                          false};
    return kFamily;
}

// The base receives a reference to the static description, which outlives every dialog, so the
// reference never dangles.
CWVexoInstrRadarAD936XDlg::CWVexoInstrRadarAD936XDlg(int numXmtrs, int numRcvrs)
    : CWVexoInstrRadarDlg(Family(), numXmtrs, numRcvrs) {}
CWVexoInstrRadarADRV9009Dlg::CWVexoInstrRadarADRV9009Dlg(int numXmtrs, int numRcvrs)
    : CWVexoInstrRadarDlg(Family(), numXmtrs, numRcvrs) {}
CWVexoInstrRadarADRV9026Dlg::CWVexoInstrRadarADRV9026Dlg(int numXmtrs, int numRcvrs)
    : CWVexoInstrRadarDlg(Family(), numXmtrs, numRcvrs) {}
CWVexoInstrRadarAD9081Dlg::CWVexoInstrRadarAD9081Dlg(int numXmtrs, int numRcvrs)
    : CWVexoInstrRadarDlg(Family(), numXmtrs, numRcvrs) {}

namespace {

// Each instantiation is a plain function whose type matches CWVexoXcvrDialog::make. It returns the
// new dialog as its CWVexoModelessDlg base, and the caller owns it.
template <typename Dialog>
std::unique_ptr<CWVexoModelessDlg> Make(int numXmtrs, int numRcvrs) {
    return std::make_unique<Dialog>(numXmtrs, numRcvrs);
}

// The pointer to member chooses which int field is compared, either type or command. The first
// matching row wins, so a duplicate value would hide any later row. The returned address points
// into the static vector and stays valid for the rest of the program.
const CWVexoXcvrDialog* FindRow(int CWVexoXcvrDialog::*field, int value) {
    for (const CWVexoXcvrDialog& row : CWVexoXcvrDialogs())
        if (row.*field == value)
            return &row;
    return nullptr;
}

}  // namespace

// Row order is creation order and the order in which models are offered. The AD936X row is the
// only one that lists three models.
const std::vector<CWVexoXcvrDialog>& CWVexoXcvrDialogs() {
    static const std::vector<CWVexoXcvrDialog> kDialogs{
        {kDlgAD936X,
         res::kCmdAD936xControl,
         {kInstrModelFMCOMMS3, kInstrModelADRV9361, kInstrModelPluto2Rx2Tx},
         Make<CWVexoInstrRadarAD936XDlg>},
        {kDlgADRV9009, res::kCmdADRV9009Control, {kInstrModelADRV9009}, Make<CWVexoInstrRadarADRV9009Dlg>},
        {kDlgADRV9026, res::kCmdADRV9026Control, {kInstrModelADRV9026}, Make<CWVexoInstrRadarADRV9026Dlg>},
        {kDlgAD9081, res::kCmdAD9081Control, {kInstrModelAD9081}, Make<CWVexoInstrRadarAD9081Dlg>},
    };
    return kDialogs;
}

const CWVexoXcvrDialog* CWVexoXcvrDialogOfType(int type) {
    return FindRow(&CWVexoXcvrDialog::type, type);
}

const CWVexoXcvrDialog* CWVexoXcvrDialogOfCommand(int command) {
    return FindRow(&CWVexoXcvrDialog::command, command);
}
