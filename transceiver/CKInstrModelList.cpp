#include "transceiver/CKInstrModelList.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "core/CKError.h"

namespace {

const wchar_t* const kModelNames[] = {
    L"",                        // 0
    L"FMCOMMS4",                // 1
    L"ADRV9361 SoM",            // 2
    L"PLUTO",                   // 3
    L"AD9371",                  // 4
    L"ADRV9009",                // 5
    L"Generic IIO",             // 6
    L"ADRV9002 Independent",    // 7
    L"",                        // 8
    L"AD9081",                  // 9
    L"FMC-DAQ2",                // 10
    L"AD9467",                  // 11
    L"FMCOMMS3",                // 12
    L"FMCOMMS11",               // 13
    L"AD9082",                  // 14
    L"AD9172",                  // 15
    L"PLUTO 2Rx 2Tx",           // 16
    L"ADRV9364 SoM",            // 17
    L"AD9986",                  // 18
    L"ADRV9040",                // 19
    L"",                        // 20
    L"ADRV9026",                // 21
    L"PLUTO unmodified",        // 22
    L"ADRV9002 MIMO",           // 23
    L"Jupiter Independent",     // 24
    L"Jupiter MIMO",            // 25
    L"Zynq SDR",                // 26
    L"AD9081 with Triggering",  // 27
};
constexpr int kNameCount = static_cast<int>(sizeof(kModelNames) / sizeof(kModelNames[0]));

}  // namespace

bool IsAD9361Family(CKInstrModel model) {
    return model == kInstrModelADRV9361 || model == kInstrModelFMCOMMS3 || model == kInstrModelPluto2Rx2Tx ||
           model == kInstrModelZynqSDR;
}

bool IsAD9081Family(CKInstrModel model) {
    return model == kInstrModelAD9081 || model == kInstrModelAD9082 || model == kInstrModelAD9081Trigger;
}

CKInstrModelList::CKInstrModelList(int n) {
    try {
        if (n < 0)
            throw new CKError(kErrorAllocation, "CKInstrModelList::CKInstrModelList");
        if (n > 0) {
            m_items.reset(new CKInstrModel[n]());
            m_count = n;
        }
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrModelList::CKInstrModelList");
    }
}

const wchar_t* CKInstrModelList::GetModelName(CKInstrModel model) {
    return model >= 0 && model < kNameCount ? kModelNames[model] : L"";
}

void CKInstrModelList::GetModelName(CKInstrModel model, wchar_t* name, int size) {
    if (!name || size <= 0)
        return;
    const wchar_t* text = GetModelName(model);
    const size_t length = std::min(std::wcslen(text), static_cast<size_t>(size - 1));
    std::wmemcpy(name, text, length);
    name[length] = L'\0';
}

void CKInstrModelList::AddItem(CKInstrModel model) {
    try {
        std::unique_ptr<CKInstrModel[]> items(new CKInstrModel[m_count + 1]);
        std::copy(m_items.get(), m_items.get() + m_count, items.get());
        items[m_count] = model;
        m_items = std::move(items);
        ++m_count;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrModelList::AddItem");
    }
}

// An empty list answers "Empty list." whatever the index, so that index 0 of an empty list has one text.
void CKInstrModelList::CheckIndex(int index, const char* method) const {
    if (!m_items)
        throw new CKError("Empty list.", method);
    if (index < 0 || index >= m_count)
        throw new CKError("Invalid item index.", method);
}

CKInstrModel CKInstrModelList::GetItem(int index) const {
    CheckIndex(index, "CKInstrModelList::GetItem");
    return m_items[index];
}

void CKInstrModelList::SetItem(int index, CKInstrModel model) {
    CheckIndex(index, "CKInstrModelList::SetItem");
    m_items[index] = model;
}

void CKInstrModelList::SetList(const CKInstrModelList* other) {
    if (!other || other->m_count == 0 || other == this)
        return;
    try {
        std::unique_ptr<CKInstrModel[]> items(new CKInstrModel[other->m_count]);
        std::copy(other->m_items.get(), other->m_items.get() + other->m_count, items.get());
        m_items = std::move(items);
        m_count = other->m_count;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrModelList::SetList");
    }
}
