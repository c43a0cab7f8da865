// The templates of the transceiver dialogs: the instrument connection dialog and the four control
// dialogs of the board families.
#pragma once

#include "platform/DialogTemplate.h"

namespace res {

enum InstrConnItem {
    kConnModel = 1115,
    kConnIPAddress = 1116,
    kConnApply = 1117,
    kConnClose = 1118,
    kConnType = 1119,
    kConnPort = 1120,  // the board's IIO port; empty: the IIO default
};

const plat::DialogTemplate& InstrMultiConnTemplate();  // "INSTR_MULTI_CONN_DIALOG"

// The controls of a control dialog; 0 where the family has none.
struct XcvrDialogIds {
    int centerFreq, centerFreqUnits, xmtrChannel, attenuation, acqTime, acqTimeUnits;
    int monitorChannel, monitorGain, returnChannel, returnGain, configuration;
    int sampleRate, sampleRateUnit, bandwidth, bandwidthUnit;
    int apply, applyAndClose, close;
};

extern const XcvrDialogIds kAD936XIds;
extern const XcvrDialogIds kADRV9009Ids;
extern const XcvrDialogIds kADRV9026Ids;
extern const XcvrDialogIds kAD9081Ids;

const plat::DialogTemplate& AD936XTemplate();    // "AD936X_XCVR_DIALOG"
const plat::DialogTemplate& ADRV9009Template();  // "ADRV9009_XCVR_DIALOG"
const plat::DialogTemplate& ADRV9026Template();  // "ADRV9026_XCVR_DIALOG"
const plat::DialogTemplate& AD9081Template();    // "AD9081_XCVR_DIALOG"

}  // namespace res
