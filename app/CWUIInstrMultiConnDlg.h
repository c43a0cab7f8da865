// "Instrument Connection": the transceiver model, the connection type and the board's IP address. It
// reads the instrument manager's settings each time it is shown and sends only the model and connection
// groups on "Apply"; they take effect at the next connect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/CWVexoModelessDlg.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CKInstrModelList.h"

class CWUIThread;

class CWUIInstrMultiConnDlg : public CWVexoModelessDlg {
public:
    // models: the ids offered, in order; null offers the full list (BuildModelList).
    CWUIInstrMultiConnDlg(int numXmtrs, int numRcvrs, const CKInstrModelList* models);

    // The instrument manager thread, given anew before every show.
    void SetInstrMgrThread(CWUIThread* thread) { m_instrMgrThread = thread; }

    // A waiting get of the instrument manager's settings, copied at once (the thread hands out its own
    // snapshot, which its next request overwrites); null when it gives none.
    static std::unique_ptr<CKInstrIIOMultiXcvrSettings> RequestSettings(CWUIThread* instrMgrThread);

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnButton(int id, int notifyCode) override;
    void OnApplyButton();
    void BuildModelList();

private:
    int m_numXmtrs;
    int m_numRcvrs;
    CWUIThread* m_instrMgrThread = nullptr;
    CKInstrModelList m_models;
    // The address control holds four fields and no port: the address last shown and the port of the
    // stored address, which "Apply" keeps while the user leaves the address as shown.
    uint32_t m_shownAddress = 0;
    std::wstring m_shownPort;
};
