// "Instrument Connection": the transceiver model, the connection type and the board's IP address and port.
// It reads the instrument manager's settings each time it is shown and sends only the model and connection
// groups on "Apply"; they take effect at the next connect. What it shows is what "Apply" sends: a stored
// model that the list does not offer is shown as an entry of its own, a model whose boards are reached over
// the network only shows (and sends) LAN, and the port of the stored address has a field of its own.
#pragma once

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
    // The model box: the offered models, then the extra model when it is not kInstrModelNone.
    void FillModelBox(CKInstrModel extra);
    // The model of a model box entry; FMCOMMS3 for an index past the entries.
    CKInstrModel ModelAt(int index) const;
    // A model reached over the network only shows LAN, and the connection box is locked.
    void ShowConnTypeFor(CKInstrModel model);
    // The address control's four fields and the port field, as the driver takes them.
    std::wstring AddressToSend() const;

    int m_numXmtrs;
    int m_numRcvrs;
    CWUIThread* m_instrMgrThread = nullptr;
    CKInstrModelList m_models;
    // A stored model that the list does not offer, shown as the model box's last entry so that "Apply"
    // without a change keeps it.
    CKInstrModel m_extraModel = kInstrModelNone;
};
