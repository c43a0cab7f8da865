/*
 * Maps transceiver model ids to a display name and a network-only flag through a table indexed by
 * id, and keeps a growable array of model ids. The static lookups check the id range before
 * indexing, so an id outside the table gives an empty name or false. The list owns its array
 * through a unique_ptr; AddItem and SetList build a new array and swap it in only after the copy
 * succeeds, so a failed allocation leaves the list as it was. Allocation failures are rethrown as
 * heap-allocated CKError objects thrown by pointer.
 */
#include "transceiver/CKInstrModelList.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <new>

#include "core/CKError.h"

namespace {

// One row an id, from 0 to kInstrModelEnd - 1: its display name and whether it is reached over the network
// only.
struct ModelRow {
    const wchar_t* name;
    bool networkOnly;
};

// The row's position is its id: row k describes id k. Rows 0, 8 and 20 have empty names because
// the enum defines no model there.
constexpr ModelRow kModels[] = {
    {L"", false},                        // 0
    {L"FMCOMMS4", false},                // 1
    {L"ADRV9361 SoM", true},             // 2
    {L"PLUTO", false},                   // 3
    {L"AD9371", true},                   // 4
    {L"ADRV9009", true},                 // 5
    {L"Generic IIO", false},             // 6
    {L"ADRV9002 Independent", true},     // 7
    {L"", false},                        // 8
    {L"AD9081", true},                   // 9
    {L"FMC-DAQ2", true},                 // 10
    {L"AD9467", false},                  // 11
    {L"FMCOMMS3", true},                 // 12
    {L"FMCOMMS11", false},               // 13
    {L"AD9082", true},                   // 14
    {L"AD9172", false},                  // 15
    {L"PLUTO 2Rx 2Tx", false},           // 16
    {L"ADRV9364 SoM", false},            // 17
    {L"AD9986", false},                  // 18
    {L"ADRV9040", true},                 // 19
    {L"", false},                        // 20
    {L"ADRV9026", true},                 // 21
    {L"PLUTO unmodified", false},        // 22
    {L"ADRV9002 MIMO", true},            // 23
    {L"Jupiter Independent", false},     // 24
    {L"Jupiter MIMO", false},            // 25
    {L"Zynq SDR", false},                // 26
    {L"AD9081 with Triggering", false},  // 27
};
// Adding an id below kInstrModelEnd without adding its row stops the build here, which keeps the
// indexing in GetModelName and IsNetworkOnly inside the table.
static_assert(std::size(kModels) == kInstrModelEnd, "every model id below kInstrModelEnd has its row");

}  // namespace

// Plain membership test over four ids; for example kInstrModelPluto (3) is not in this family,
// while kInstrModelPluto2Rx2Tx (16) is.
bool IsAD9361Family(CKInstrModel model) {
    return model == kInstrModelADRV9361 || model == kInstrModelFMCOMMS3 || model == kInstrModelPluto2Rx2Tx ||
           model == kInstrModelZynqSDR;
}

bool IsAD9081Family(CKInstrModel model) {
    return model == kInstrModelAD9081 || model == kInstrModelAD9082 || model == kInstrModelAD9081Trigger;
}

CKInstrModelList::CKInstrModelList(int n) {
    try {
        // This CKError pointer is not caught by the bad_alloc handler below, so it leaves the
        // constructor as it is.
        if (n < 0)
            throw new CKError(kErrorAllocation, "CKInstrModelList::CKInstrModelList");
        // With n of 0 the array stays null, so GetItem then reports "Empty list."; the trailing ()
        // below sets every new id to 0.
        if (n > 0) {
            m_items.reset(new CKInstrModel[n]());
            m_count = n;
        }
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrModelList::CKInstrModelList");
    }
}

const wchar_t* CKInstrModelList::GetModelName(CKInstrModel model) {
    // The range test comes first, so a negative or too-large id returns the empty string instead
    // of reading past kModels.
    return model >= 0 && model < kInstrModelEnd ? kModels[model].name : L"";
}

bool CKInstrModelList::IsNetworkOnly(CKInstrModel model) {
    return model >= 0 && model < kInstrModelEnd && kModels[model].networkOnly;
}

void CKInstrModelList::GetModelName(CKInstrModel model, wchar_t* name, int size) {
    if (!name || size <= 0)
        return;
    const wchar_t* text = GetModelName(model);
    // At most size - 1 characters are copied to leave room for the terminator; for example, size 5
    // with "PLUTO" (5 characters) writes "PLUT".
    const size_t length = std::min(std::wcslen(text), static_cast<size_t>(size - 1));
    std::wmemcpy(name, text, length);
    name[length] = L'\0';
}

void CKInstrModelList::AddItem(CKInstrModel model) {
    try {
        // The new array has m_count + 1 slots: the old ids are copied in and the new id goes last.
        // m_items and m_count change only after new has succeeded; an empty list copies a
        // zero-length range.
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
    // Self-copy and an empty source both return early, so an empty other never clears this list.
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
