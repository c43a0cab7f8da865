// "Power in A Band": two bands, each on or off with its offset from the spectrum's centre and its
// bandwidth, and their common averaging. A band that is off goes back to a default band (offset 0,
// 1 MHz) on Accept.
#pragma once

#include <memory>

#include "core/CKUnits.h"
#include "platform/Dialog.h"
#include "ui/CWUnitsButton.h"

class CKPiBMeasBandList;

class CWPiBDlg : public plat::Dialog {
public:
    CWPiBDlg();
    ~CWPiBDlg() override;

    bool pibOn = false;
    std::unique_ptr<CKPiBMeasBandList> bands;  // 2 bands
    CWUnitsButton band1OffsetUnits{kUnitMHz}, band1BWUnits{kUnitMHz}, band2OffsetUnits{kUnitMHz},
        band2BWUnits{kUnitMHz};

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnCommand(int id, int notifyCode) override;

private:
    void Accept();
};
