/*
 * Keeps background blocks in a heap array that grows one slot at a time, and draws a single block
 * with a Qt hatch brush. AddItem copies into spare capacity when there is some, and otherwise into
 * a new array of count + 1. GetItem hands out pointers into that array, so any AddItem that grows
 * it leaves earlier pointers dangling. DeleteItems frees everything, while an owner that only
 * zeroes count keeps the capacity for reuse.
 */
#include "plotting/CWBackgroundBlockList.h"

#include "core/CKError.h"
#include "plotting/CWColors.h"

#include <QPainter>

#include <new>

CWBackgroundBlockList::~CWBackgroundBlockList() {
    DeleteItems();
}

void CWBackgroundBlockList::AddItem(const CWBackgroundBlock* item) {
    try {
        if (item == nullptr) {
            throw new CKError("NULL pointer to item to add to list.");
        }
        // Spare room exists once the owner has zeroed count: with capacity 3 and count 0, the next
        // three adds reuse the array without allocating.
        if (capacity >= count + 1) {
            items[count] = *item;
            count++;
            return;
        }
        CWBackgroundBlock* grown = new (std::nothrow) CWBackgroundBlock[count + 1];
        if (grown == nullptr) {
            throw new CKError(kErrorAllocation);
        }
        for (int i = 0; i < count; i++) {
            grown[i] = items[i];
        }
        grown[count] = *item;
        // The old array is freed only after every item is copied, so a failed allocation above
        // leaves items, count and capacity untouched.
        delete[] items;
        items = grown;
        count++;
        capacity = count;
    } catch (CKError* e) {
        e->AddToCallStack("CWBackgroundBlockList::AddItem");
        throw;
    }
}

CWBackgroundBlock* CWBackgroundBlockList::GetItem(int index) {
    try {
        if (index < 0 || index >= count || index >= capacity) {
            throw new CKError("Invalid item index.");
        }
        return &items[index];
    } catch (CKError* e) {
        e->AddToCallStack("CWBackgroundBlockList::GetItem");
        throw;
    }
}

const CWBackgroundBlock* CWBackgroundBlockList::GetItem(int index) const {
    // The non-const overload does the index checks and adds its own name to the call stack.
    return const_cast<CWBackgroundBlockList*>(this)->GetItem(index);
}

void CWBackgroundBlockList::DeleteItems() {
    delete[] items;
    items = nullptr;
    count = 0;
    capacity = 0;
}

bool CWBackgroundBlockList::PaintBlock(QPainter* dc, const CWBackgroundBlock& block, int left, int top,
                                       int right, int bottom) {
    Qt::BrushStyle style;
    switch (block.hatch) {
        case kHatchDiagCross:
            style = Qt::DiagCrossPattern;
            break;
        case kHatchBackwardDiagonal:
            style = Qt::BDiagPattern;
            break;
        case kHatchForwardDiagonal:
            style = Qt::FDiagPattern;
            break;
        case kHatchHorizontal:
            style = Qt::HorPattern;
            break;
        default:
            return false;
    }
    if (dc == nullptr || !CWColors::IsValidIndex(block.color)) {
        return false;
    }
    QColor color = CWColors::GetQColor(block.color);
    dc->save();
    dc->setBackgroundMode(Qt::TransparentMode);
    if (right > left && bottom > top) {
        dc->fillRect(QRect(left, top, right - left, bottom - top), QBrush(color, style));
    }
    // Edges from the bottom row to the top row; a cosmetic pen is one pixel wide whatever the transform.
    QPen pen(color, 0);
    dc->setPen(pen);
    dc->setRenderHint(QPainter::Antialiasing, false);
    // With bottom 100 and top 20 the edges run from row 99 up to row 20; when the height is empty,
    // both ends of each edge sit on row top.
    int last = bottom > top ? bottom - 1 : top;
    dc->drawLine(left, last, left, top);
    dc->drawLine(right, last, right, top);
    // restore undoes the pen, background mode and render hint, so the caller's painter state is as
    // it was before the call.
    dc->restore();
    return true;
}
