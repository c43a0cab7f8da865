// "Adjacent Channel Power Ratio": the ACPR bands and their averaging. Editing a band's value checks the
// measurement's box and, for the second adjacent pair and the extra band, their own boxes; bands that are
// off keep the frequencies they had.
#pragma once

#include <memory>

#include "core/CKUnits.h"
#include "platform/Dialog.h"
#include "ui/CWUnitsButton.h"

class CKACPRMeasBands;

class CWACPRDlg : public plat::Dialog {
public:
    CWACPRDlg();
    ~CWACPRDlg() override;

    bool acprOn = false;
    std::unique_ptr<CKACPRMeasBands> bands;
    CWUnitsButton centerOffsetUnits{kUnitMHz}, centerBWUnits{kUnitMHz}, adjOffsetUnits{kUnitMHz},
        adjBWUnits{kUnitMHz};
    CWUnitsButton adj2OffsetUnits{kUnitMHz}, adj2BWUnits{kUnitMHz}, extraOffsetUnits{kUnitMHz},
        extraBWUnits{kUnitMHz};

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnCommand(int id, int notifyCode) override;

private:
    void Accept();
};
