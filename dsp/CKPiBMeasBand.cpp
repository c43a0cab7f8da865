/*
 * Holds the settings and results of each band of the power-in-a-band measurement, and a list that
 * owns an array of such bands. The list allocates zeroed bands through NewBands, checks index
 * access through CheckIndex, and copies bands by plain assignment. An allocation failure surfaces
 * as a CKError, with each method's name added on the way out.
 */
#include "dsp/CKPiBMeasBand.h"

#include <new>

#include "core/CKError.h"

void CKPiBMeasBand::ClearResults() {
    // Clears only the result fields. The band's placement and averaging settings stay, and the
    // average count restarts from 0.
    averageCount = 0;
    valid = 0;
    powerW = 0.0f;
}

void CKPiBMeasBand::Set(const CKPiBMeasBand* source) {
    // Self-assignment is skipped.
    if (source && source != this)
        *this = *source;
}

void CKPiBMeasBand::SetToZero() {
    // Unlike the member defaults (bandwidth 1e6, numAverages 1), every field becomes 0 here.
    on = false;
    offset = 0.0;
    bandwidth = 0.0;
    averagingOn = 0;
    numAverages = 0;
    averageCount = 0;
    valid = 0;
    spectrumCenter = 0.0;
    powerW = 0.0f;
    powerdBm = 0.0f;
}

CKPiBMeasBand* CKPiBMeasBandList::NewBands(int count) {
    // A count of zero or less gives no array, which the callers take as an empty list.
    if (count <= 0)
        return nullptr;
    CKPiBMeasBand* bands = nullptr;
    try {
        bands = new CKPiBMeasBand[static_cast<size_t>(count)];
    } catch (const std::bad_alloc&) {
        // bad_alloc becomes a heap CKError, the error type the callers catch and annotate.
        throw new CKError(kErrorAllocation);
    }
    for (int i = 0; i < count; ++i)
        bands[i].SetToZero();
    return bands;
}

CKPiBMeasBandList::CKPiBMeasBandList(int count) {
    try {
        m_bands = NewBands(count);
        // The count is stored only when bands exist, so a non-positive count gives an empty list.
        m_count = m_bands ? count : 0;
        m_capacity = m_count;
    } catch (CKError* e) {
        e->AddToCallStack("CKPiBMeasBandList::CKPiBMeasBandList");
        throw;
    }
}

CKPiBMeasBandList::~CKPiBMeasBandList() {
    delete[] m_bands;
}

void CKPiBMeasBandList::CheckIndex(int index) const {
    // An empty list and a bad index are reported with different messages; both throw.
    if (!m_bands)
        throw new CKError("Empty list.");
    if (index < 0 || index >= m_count)
        throw new CKError("Invalid item index.");
}

CKPiBMeasBand* CKPiBMeasBandList::GetItem(int index) {
    try {
        CheckIndex(index);
        return &m_bands[index];
    } catch (CKError* e) {
        e->AddToCallStack("CKPiBMeasBandList::GetItem");
        throw;
    }
}

const CKPiBMeasBand* CKPiBMeasBandList::GetItem(int index) const {
    // Reuses the non-const version's checks; the returned pointer is const again.
    return const_cast<CKPiBMeasBandList*>(this)->GetItem(index);
}

void CKPiBMeasBandList::SetItem(int index, const CKPiBMeasBand* band) {
    try {
        if (!band)
            throw new CKError("NULL pointer to item to set in list.");
        CheckIndex(index);
        m_bands[index].Set(band);
    } catch (CKError* e) {
        e->AddToCallStack("CKPiBMeasBandList::SetItem");
        throw;
    }
}

void CKPiBMeasBandList::SetSize(int count) {
    try {
        // The new bands are allocated before the old ones are freed, so a failed allocation leaves
        // the list as it was. The existing bands are discarded, not kept.
        CKPiBMeasBand* fresh = NewBands(count);
        delete[] m_bands;
        m_bands = fresh;
        m_count = fresh ? count : 0;
        m_capacity = m_count;
    } catch (CKError* e) {
        e->AddToCallStack("CKPiBMeasBandList::SetSize");
        throw;
    }
}

void CKPiBMeasBandList::Set(const CKPiBMeasBandList* source) {
    if (!source || source == this)
        return;
    try {
        // Storage is replaced only when it is too small. Otherwise the first source->m_count bands
        // are overwritten, and any bands beyond them stay allocated but out of range.
        if (m_capacity < source->m_count) {
            CKPiBMeasBand* fresh = NewBands(source->m_count);
            delete[] m_bands;
            m_bands = fresh;
            m_capacity = source->m_count;
        }
        for (int i = 0; i < source->m_count; ++i)
            m_bands[i] = source->m_bands[i];
        m_count = source->m_count;
    } catch (CKError* e) {
        e->AddToCallStack("CKPiBMeasBandList::Set");
        throw;
    }
}

void CKPiBMeasBandList::ClearResults() {
    for (int i = 0; i < m_count; ++i)
        m_bands[i].ClearResults();
}
