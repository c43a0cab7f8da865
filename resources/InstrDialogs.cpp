/*
 * Builds the instrument dialogs' templates. The four transceiver control dialogs come from one
 * generator, XcvrTemplate, which is driven by an XcvrDialogIds table per device. A zero id in a
 * table leaves out the optional controls it gates and shrinks their groups. The connection dialog
 * is written out item by item. Each accessor builds its template on the first call and then
 * returns that same object.
 */
#include "resources/InstrDialogs.h"

namespace res {

namespace {

using plat::ItemKind;
const wchar_t* const kFont = L"Microsoft Sans Serif";
constexpr unsigned kReadOnlyField = plat::kItemBorder | plat::kItemReadOnly;

// The control dialogs share one layout; a family without a control leaves its place empty.
plat::DialogTemplate XcvrTemplate(const char* name, const wchar_t* caption, const XcvrDialogIds& ids,
                                  int cy) {
    plat::DialogTemplate t{name, caption, 213, cy, kFont, 8, false, {}};
    auto add = [&](ItemKind kind, int id, const wchar_t* text, int x, int y, int cx, int h,
                   unsigned style = 0) {
        // Collects the item fields in one call. The style defaults to 0, which is used for labels,
        // buttons and units buttons.
        t.items.push_back({kind, id, text, x, y, cx, h, style});
    };
    // Counts down from -1, so every label and group box in a generated dialog gets its own
    // negative id.
    int label = -1;
    auto labelled = [&](const wchar_t* text, int y) {
        // Labels sit at x 14, 2 units below their row so they centre against the 13-high controls
        // at x 100.
        add(ItemKind::Static, label--, text, 14, y + 2, 80, 10);
    };
    int y = 8;
    labelled(L"Center frequency", y);
    add(ItemKind::Edit, ids.centerFreq, L"", 100, y, 60, 13, plat::kItemBorder);
    add(ItemKind::UnitsButton, ids.centerFreqUnits, L"", 164, y, 40, 13);
    y += 18;
    labelled(L"Acquisition time", y);
    add(ItemKind::Edit, ids.acqTime, L"", 100, y, 60, 13, plat::kItemBorder);
    add(ItemKind::UnitsButton, ids.acqTimeUnits, L"", 164, y, 40, 13);
    y += 22;
    // The group is 46 high with a second row and 30 without. The step after it is 52 or 36, which
    // keeps a 6-unit gap either way.
    add(ItemKind::GroupBox, label--, L"Transmitter", 7, y, 199, ids.attenuation ? 46 : 30);
    labelled(L"Channel", y + 12);
    add(ItemKind::DropList, ids.xmtrChannel, L"", 100, y + 12, 60, 80, plat::kItemVScroll);
    if (ids.attenuation) {
        labelled(L"Attenuation (dB)", y + 28);
        add(ItemKind::Edit, ids.attenuation, L"", 100, y + 28, 60, 13, plat::kItemBorder);
    }
    y += ids.attenuation ? 52 : 36;
    // Runs twice over one layout: pass 0 builds the monitor group and pass 1 builds the return
    // group, each with its own channel list and optional gain.
    for (int side = 0; side < 2; ++side) {
        const int channel = side == 0 ? ids.monitorChannel : ids.returnChannel;
        const int gain = side == 0 ? ids.monitorGain : ids.returnGain;
        add(ItemKind::GroupBox, label--, side == 0 ? L"Transmitter Monitor" : L"Return Signal", 7, y, 199,
            gain ? 46 : 30);
        labelled(L"Channel", y + 12);
        add(ItemKind::DropList, channel, L"", 100, y + 12, 60, 80, plat::kItemVScroll);
        if (gain) {
            labelled(L"Gain (dB)", y + 28);
            add(ItemKind::Edit, gain, L"", 100, y + 28, 60, 13, plat::kItemBorder);
        }
        y += gain ? 52 : 36;
    }
    // The sample rate and bandwidth fields and their unit labels are added under this one test,
    // with no check of their own.
    if (ids.configuration) {
        add(ItemKind::GroupBox, label--, L"Sample Rate and Filter", 7, y, 199, 64);
        labelled(L"Configuration", y + 12);
        add(ItemKind::DropList, ids.configuration, L"", 100, y + 12, 100, 120, plat::kItemVScroll);
        labelled(L"Sample rate", y + 30);
        add(ItemKind::Edit, ids.sampleRate, L"", 100, y + 28, 60, 13, kReadOnlyField);
        add(ItemKind::Static, ids.sampleRateUnit, L"", 164, y + 30, 36, 10);
        labelled(L"3dB bandwidth", y + 46);
        add(ItemKind::Edit, ids.bandwidth, L"", 100, y + 44, 60, 13, kReadOnlyField);
        add(ItemKind::Static, ids.bandwidthUnit, L"", 164, y + 46, 36, 10);
        y += 70;
    }
    // The buttons are placed from the caller's height, not from the running y, so cy must leave
    // room below the stacked groups; nothing checks for overlap. With every option present, the
    // groups end at 274 and the buttons at 320 - 22 = 298 end at 312. With every option absent,
    // the groups end at 156.
    y = cy - 22;
    add(ItemKind::DefaultButton, ids.apply, L"Apply", 10, y, 56, 14);
    add(ItemKind::Button, ids.applyAndClose, L"Apply and Close", 76, y, 62, 14);
    add(ItemKind::Button, ids.close, L"Close", 148, y, 56, 14);
    return t;
}

}  // namespace

// The ids are positional, in the order of XcvrDialogIds' fields. A zero stands for a control the
// dialog leaves out.
const XcvrDialogIds kAD936XIds{1122, 1123, 1121, 1125, 1115, 1124, 1117, 1116, 1120,
                               1119, 1118, 1132, 1133, 1134, 1135, 1129, 1131, 1130};
const XcvrDialogIds kADRV9009Ids{1340, 1341, 1342, 1343, 1344, 1345, 1346, 1347, 1348,
                                 1349, 1350, 1351, 1352, 1353, 1354, 1356, 1355, 1357};
const XcvrDialogIds kADRV9026Ids{1375, 1376, 1377, 1378, 1379, 1380, 1381, 1382, 1383,
                                 1384, 1385, 1386, 1387, 1388, 1389, 1391, 1390, 1392};
// The zeros here drop the controls XcvrTemplate tests for, which is why AD9081Template asks for
// only 194 units of height.
const XcvrDialogIds kAD9081Ids{1360, 1361, 1362, 0, 1363, 1364, 1365, 0,    1366,
                               0,    0,    0,    0, 0,    0,    1373, 1372, 1374};

// The connection dialog's layout stacks the model and connection type lists above a LAN group that
// holds an IP address control and a port edit with a note beside it.
const plat::DialogTemplate& InstrMultiConnTemplate() {
    static const plat::DialogTemplate kTemplate{
        "INSTR_MULTI_CONN_DIALOG",
        L"Instrument Connection",
        197,
        122,
        kFont,
        8,
        false,
        {
            {ItemKind::Static, -1, L"Instrument", 7, 10, 60, 10},
            {ItemKind::DropList, kConnModel, L"", 80, 8, 110, 100, plat::kItemVScroll},
            {ItemKind::Static, -2, L"Connection type", 7, 28, 70, 10},
            {ItemKind::DropList, kConnType, L"", 80, 26, 110, 40, plat::kItemVScroll},
            {ItemKind::GroupBox, -3, L"LAN Parameters", 7, 44, 183, 48},
            {ItemKind::Static, -4, L"IP address", 14, 57, 60, 10},
            {ItemKind::IPAddress, kConnIPAddress, L"", 80, 55, 100, 13},
            {ItemKind::Static, -5, L"Port", 14, 75, 60, 10},
            {ItemKind::Edit, kConnPort, L"", 80, 73, 36, 13, plat::kItemBorder},
            {ItemKind::Static, -6, L"empty: 30431", 122, 75, 62, 10},
            {ItemKind::DefaultButton, kConnApply, L"Apply", 40, 100, 50, 14},
            {ItemKind::Button, kConnClose, L"Close", 106, 100, 50, 14},
        }};
    return kTemplate;
}

// This template is built once, from kAD936XIds, with the full 320-unit height that fits every
// group.
const plat::DialogTemplate& AD936XTemplate() {
    static const plat::DialogTemplate kTemplate =
        XcvrTemplate("AD936X_XCVR_DIALOG", L"AD936x Control", kAD936XIds, 320);
    return kTemplate;
}

const plat::DialogTemplate& ADRV9009Template() {
    static const plat::DialogTemplate kTemplate =
        XcvrTemplate("ADRV9009_XCVR_DIALOG", L"ADRV9009 Control", kADRV9009Ids, 320);
    return kTemplate;
}

const plat::DialogTemplate& ADRV9026Template() {
    static const plat::DialogTemplate kTemplate =
        XcvrTemplate("ADRV9026_XCVR_DIALOG", L"ADRV9026 Control", kADRV9026Ids, 320);
    return kTemplate;
}

// Uses a 194-unit height to match the reduced id table: the buttons land at 172.
const plat::DialogTemplate& AD9081Template() {
    static const plat::DialogTemplate kTemplate =
        XcvrTemplate("AD9081_XCVR_DIALOG", L"AD9081/2 Control", kAD9081Ids, 194);
    return kTemplate;
}

}  // namespace res
