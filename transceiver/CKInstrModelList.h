// Transceiver model identifiers with their display names, and the small list of model ids that the
// connection dialog offers.
#pragma once

#include <memory>

// A transceiver model: an int id from 1 below kInstrModelEnd; 0, 8, 20 and every other id have no name.
using CKInstrModel = int;

enum : CKInstrModel {
    kInstrModelNone = 0,
    kInstrModelFMCOMMS4 = 1,
    kInstrModelADRV9361 = 2,
    kInstrModelPluto = 3,
    kInstrModelAD9371 = 4,
    kInstrModelADRV9009 = 5,
    kInstrModelGenericIIO = 6,
    kInstrModelADRV9002Indep = 7,
    kInstrModelAD9081 = 9,
    kInstrModelFMCDAQ2 = 10,
    kInstrModelAD9467 = 11,
    kInstrModelFMCOMMS3 = 12,
    kInstrModelFMCOMMS11 = 13,
    kInstrModelAD9082 = 14,
    kInstrModelAD9172 = 15,
    kInstrModelPluto2Rx2Tx = 16,
    kInstrModelADRV9364 = 17,
    kInstrModelAD9986 = 18,
    kInstrModelADRV9040 = 19,
    kInstrModelADRV9026 = 21,
    kInstrModelPlutoUnmodified = 22,
    kInstrModelADRV9002MIMO = 23,
    kInstrModelJupiterIndep = 24,
    kInstrModelJupiterMIMO = 25,
    kInstrModelZynqSDR = 26,
    kInstrModelAD9081Trigger = 27,
    kInstrModelEnd,  // one past the last id: a new model goes above this line
};

// The model families that share devices, channels and configuration.
bool IsAD9361Family(CKInstrModel model);
bool IsAD9081Family(CKInstrModel model);

class CKInstrModelList {
public:
    CKInstrModelList() = default;
    // n ids, all 0; a negative n fails as an allocation does.
    explicit CKInstrModelList(int n);
    ~CKInstrModelList() = default;
    CKInstrModelList(const CKInstrModelList&) = delete;
    CKInstrModelList& operator=(const CKInstrModelList&) = delete;

    // Writes the display name, cut to fit and always terminated; nothing for a null buffer or a size
    // below 1.
    static void GetModelName(CKInstrModel model, wchar_t* name, int size);
    // The display name, empty for an id without one.
    static const wchar_t* GetModelName(CKInstrModel model);
    // Whether the model's boards are reached over the network only (no USB connection).
    static bool IsNetworkOnly(CKInstrModel model);

    void AddItem(CKInstrModel model);
    CKInstrModel GetItem(int index) const;
    void SetItem(int index, CKInstrModel model);
    int GetSize() const { return m_count; }
    // Copies the other list's ids; nothing when the other is null or empty.
    void SetList(const CKInstrModelList* other);

private:
    void CheckIndex(int index, const char* method) const;

    int m_count = 0;
    std::unique_ptr<CKInstrModel[]> m_items;
};
