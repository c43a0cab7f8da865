// Background blocks: hatched x ranges drawn behind a plot's data (the spectrum window marks its
// measurement bands with them), and the growable list the plot keeps them in.
#pragma once

class QPainter;

enum CWHatchStyle {
    kHatchDiagCross = 0,
    kHatchBackwardDiagonal = 1,
    kHatchForwardDiagonal = 2,
    kHatchHorizontal = 3,
};

struct CWBackgroundBlock {
    bool on = false;
    double xStart = 0.0;  // x data units
    double xEnd = 1.0;
    int color = 6;  // CWColors index
    int hatch = 0;  // CWHatchStyle; any other value: the block is not drawn
};

class CWBackgroundBlockList {
public:
    CWBackgroundBlockList() = default;
    ~CWBackgroundBlockList();
    CWBackgroundBlockList(const CWBackgroundBlockList&) = delete;
    CWBackgroundBlockList& operator=(const CWBackgroundBlockList&) = delete;

    // Appends a copy; the array grows by exactly one item when it is full. "NULL pointer to item to add to
    // list."; a failed allocation (code 1) leaves the list unchanged.
    void AddItem(const CWBackgroundBlock* item);
    // The item in place; "Invalid item index." for an index outside 0..count-1.
    CWBackgroundBlock* GetItem(int index);
    const CWBackgroundBlock* GetItem(int index) const;
    // Frees the array: count and capacity become 0.
    void DeleteItems();

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }

    // Draws one block: left and right are the pixel columns of its start and end, top and bottom the
    // rows of the plot's top and bottom. The hatch in the block's colour on a transparent background fills
    // columns left..right-1 and rows top..bottom-1 (a RECT); vertical lines in the block's colour mark
    // columns left and right over rows top..bottom-1. Returns false and draws nothing for a hatch code
    // outside 0 to 3, an invalid colour index or a null painter. The caller has already decided that the
    // block is on and computed (and clamped) its pixels.
    static bool PaintBlock(QPainter* dc, const CWBackgroundBlock& block, int left, int top, int right,
                           int bottom);

    // Items in use; the owner empties the list by setting count to 0, which keeps the array for reuse.
    int count = 0;

private:
    int capacity = 0;
    CWBackgroundBlock* items = nullptr;
};
