/*
 * Holds the data-side setup of the plot engine. Setters check 1-based set and memory numbers and
 * their pointers, copy the caller's arrays into a data set or memory (converting element types),
 * and set hasData. Every failure throws a heap CKError with the method's name added to its call
 * stack. A failed copy leaves the target empty with numPoints 0 rather than holding part old and
 * part new values.
 */
#include "plotting/CWPlot2D.h"

#include <new>
#include <type_traits>

#include "core/CKArrayMath.h"
#include "core/CKError.h"
#include "platform/qtgui/QtFonts.h"
#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWColors.h"

namespace {

// Copies n values into dst, converting the element type; memory exhausted raises code 1 and leaves dst
// empty.
template <typename D, typename S>
void CopyValues(std::vector<D>& dst, const S* src, int n) {
    // assign converts element by element, for example double to float when dst holds floats.
    try {
        dst.assign(src, src + n);
    } catch (const std::bad_alloc&) {
        // Swapping with an empty vector frees the capacity, which clear() would keep.
        std::vector<D>().swap(dst);
        throw new CKError(kErrorAllocation);
    } catch (CKError*) {
        std::vector<D>().swap(dst);
        throw;
    }
}

template <typename T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// A data set has no yDouble; its y values are always float.
void ReleaseValues(CWPlot2DDataset& d) {
    Release(d.xFloat);
    Release(d.xDouble);
    Release(d.yFloat);
}

void ReleaseValues(CWPlot2DMemory& m) {
    Release(m.xFloat);
    Release(m.xDouble);
    Release(m.yFloat);
    Release(m.yDouble);
}

// A 14-pixel cell, as the label layout's offsets assume.
QFont MakeLabelFont() {
    return plat::FontByPixelHeight(L"MS Shell Dlg", 14);
}

template <typename X, typename Y>
void StoreMemory(CWPlot2DMemory& m, const X* x, const Y* y, int count) {
    // Old values are freed and numPoints zeroed first, so a failure below leaves the memory empty.
    ReleaseValues(m);
    m.numPoints = 0;
    // The storage type is fixed at compile time: double input is kept as double (type 1) and float
    // input as float (type 0).
    if constexpr (std::is_same_v<X, double>) {
        m.xType = 1;
        CopyValues(m.xDouble, x, count);
    } else {
        m.xType = 0;
        CopyValues(m.xFloat, x, count);
    }
    // Only the y copy needs this cleanup; a failed x copy has already emptied its own vector, and
    // the rest were released above.
    try {
        if constexpr (std::is_same_v<Y, double>) {
            m.yType = 1;
            CopyValues(m.yDouble, y, count);
        } else {
            m.yType = 0;
            CopyValues(m.yFloat, y, count);
        }
    } catch (CKError*) {
        ReleaseValues(m);
        throw;
    }
    // numPoints is set only after both copies succeed.
    m.numPoints = count;
}

}  // namespace

CWPlot2D::CWPlot2D() : labelFont(MakeLabelFont()), verticalFont(MakeLabelFont()) {
    // All maxDatasets entries exist even when fewer are in use, so labels can be set for any of
    // the eight.
    dataset.resize(static_cast<size_t>(maxDatasets));
    memory.resize(static_cast<size_t>(numMemories));
    memory[0].color = kColorOrange;
    memory[1].color = kColorLightBlue;
    // Owned here and deleted in the destructor.
    backgroundBlocks = new CWBackgroundBlockList;
}

CWPlot2D::~CWPlot2D() {
    FreeTempArrays();
    delete backgroundBlocks;
}

void CWPlot2D::PaintMarker(QPainter*) {}

void CWPlot2D::PaintOverlay(QPainter*) {}

// limit is maxDatasets for labels and numDatasets for values. With numDatasets=3, set 5 takes a
// label, but data for set 5 throws.
void CWPlot2D::CheckSet(int set, int limit) const {
    if (set < 1 || set > limit)
        throw new CKError("Invalid data set number.");
}

void CWPlot2D::CheckMemory(int m) const {
    if (m < 1 || m > numMemories)
        throw new CKError("Invalid memory number.");
}

// Lowering n frees nothing: sets above n keep their values and labels.
void CWPlot2D::SetNumDatasets(int n) {
    try {
        if (n < 1 || n > maxDatasets)
            throw new CKError("Invalid number of data sets.");
        numDatasets = n;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SetNumDatasets");
        throw;
    }
}

void CWPlot2D::SetDatasetLabel(const wchar_t* label, int set) {
    try {
        CheckSet(set, maxDatasets);
        if (!label)
            throw new CKError("Null pointer to data set label.");
        try {
            dataset[static_cast<size_t>(set - 1)].label = label;
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SetDatasetLabel");
        throw;
    }
}

template <typename X>
void CWPlot2D::SetDatasetValues(const X* x, const float* y, int count, int set) {
    try {
        if (!x || !y)
            throw new CKError("Null pointer to input data.");
        if (count <= 0)
            throw new CKError("Invalid number of input points.");
        // Values are accepted only for sets in use, so set must not exceed numDatasets.
        CheckSet(set, numDatasets);
        CWPlot2DDataset& d = dataset[static_cast<size_t>(set - 1)];
        ReleaseValues(d);
        d.numPoints = 0;
        try {
            if constexpr (std::is_same_v<X, double>) {
                d.xType = 1;
                CopyValues(d.xDouble, x, count);
            } else {
                d.xType = 0;
                CopyValues(d.xFloat, x, count);
            }
            CopyValues(d.yFloat, y, count);
        } catch (CKError*) {
            ReleaseValues(d);
            throw;
        }
        d.numPoints = count;
        // Any successful store marks the plot as having data.
        hasData = true;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SetDatasetData");
        throw;
    }
}

void CWPlot2D::SetDatasetData(const float* x, const float* y, int count, int set) {
    SetDatasetValues(x, y, count, set);
}

void CWPlot2D::SetDatasetData(const double* x, const float* y, int count, int set) {
    SetDatasetValues(x, y, count, set);
}

template <typename X, typename Y>
void CWPlot2D::SetMemoryValues(const X* x, const Y* y, int count, int m) {
    try {
        if (!x || !y)
            throw new CKError("Null pointer to input data.");
        if (count <= 0)
            throw new CKError("Invalid number of input points.");
        CheckMemory(m);
        // A memory number m maps to index m-1.
        StoreMemory(memory[static_cast<size_t>(m - 1)], x, y, count);
        hasData = true;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SetMemoryDatasetData");
        throw;
    }
}

void CWPlot2D::SetMemoryDatasetData(const float* x, const float* y, int count, int m) {
    SetMemoryValues(x, y, count, m);
}

void CWPlot2D::SetMemoryDatasetData(const float* x, const double* y, int count, int m) {
    SetMemoryValues(x, y, count, m);
}

void CWPlot2D::SetMemoryDatasetData(const double* x, const float* y, int count, int m) {
    SetMemoryValues(x, y, count, m);
}

void CWPlot2D::SetMemoryDatasetData(const double* x, const double* y, int count, int m) {
    SetMemoryValues(x, y, count, m);
}

void CWPlot2D::SaveDatasetToMemory(int set, int m) {
    try {
        CheckSet(set, numDatasets);
        CheckMemory(m);
        const CWPlot2DDataset& d = dataset[static_cast<size_t>(set - 1)];
        // An empty data set is skipped without error, and the memory keeps its earlier values.
        if (d.numPoints <= 0 || !d.HasX() || !d.HasY())
            return;
        // The x type picks the overload; a data set's y values are always float.
        if (d.xType == 1)
            SetMemoryDatasetData(d.xDouble.data(), d.yFloat.data(), d.numPoints, m);
        else
            SetMemoryDatasetData(d.xFloat.data(), d.yFloat.data(), d.numPoints, m);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SaveDatasetToMemory");
        throw;
    }
}

void CWPlot2D::SetMemoryOn(int m, bool on) {
    try {
        CheckMemory(m);
        memory[static_cast<size_t>(m - 1)].on = on;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SetMemoryOn");
        throw;
    }
}

// All three indices are checked before any is stored, so a failure leaves every colour unchanged.
void CWPlot2D::SetColors(int axesLabel, int notation, int, int background) {
    try {
        if (!CWColors::IsValidIndex(axesLabel))
            throw new CKError("Invalid axes label color.");
        if (!CWColors::IsValidIndex(notation))
            throw new CKError("Invalid notation color.");
        if (!CWColors::IsValidIndex(background))
            throw new CKError("Invalid background color.");
        axesLabelColor = axesLabel;
        notationColor = notation;
        backgroundColor = background;
        // The grid colour is always reset here, whatever the caller passed.
        gridColor = kColorGray;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SetColors");
        throw;
    }
}

void CWPlot2D::SetTopLeftNotation(const wchar_t* text) {
    try {
        if (!text)
            throw new CKError("Null pointer to top right notation lable.");
        try {
            topLeftNotation = text;
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SetTopLeftNotation");
        throw;
    }
}

void CWPlot2D::SetBottomLeftNotation(const wchar_t* text) {
    try {
        if (!text)
            throw new CKError("Null pointer to top right notation lable.");
        try {
            bottomLeftNotation = text;
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::SetBottomLeftNotation");
        throw;
    }
}

// Only the texts are cleared; values, counts and hasData stay.
void CWPlot2D::ClearLabels() {
    xAxisLabel.clear();
    yAxisLabel.clear();
    for (CWPlot2DDataset& d : dataset)
        d.label.clear();
}

// Zeroing tempCapacity along with the pointers records that no scratch space is held.
void CWPlot2D::FreeTempArrays() {
    CKArrayMath::Free(tempX);
    CKArrayMath::Free(tempY);
    tempX = nullptr;
    tempY = nullptr;
    tempCapacity = 0;
}
