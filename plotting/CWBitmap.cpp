/*
 * Holds a bottom-up array of 32-bit pixels plus one float scratch buffer per axis, and turns row
 * or column data into colours through one shared scaling routine. SetSize must come first: SetRow,
 * SetColumn and ScrollLeft check against the current width and height and throw while there are no
 * pixels. SetRow and SetColumn both go through FillScaled and differ only in the start pixel and
 * the stride they pass. MakeImage flips the rows into a Qt image, and Draw stretches that image
 * onto a painter.
 */
#include "plotting/CWBitmap.h"

#include "core/CKError.h"
#include "plotting/CWColorMap.h"

#include <QPainter>

#include <cmath>
#include <cstring>
#include <new>

CWBitmap::~CWBitmap() {
    delete[] pixels;
    delete[] rowWork;
    delete[] columnWork;
}

void CWBitmap::SetSize(int width, int height) {
    std::uint32_t* newPixels = nullptr;
    float* newRowWork = nullptr;
    float* newColumnWork = nullptr;
    try {
        if (width <= 0) {
            throw new CKError("Invalid width.");
        }
        if (height <= 0) {
            throw new CKError("Invalid number of rows.");
        }
        // Asking again for the current size keeps the pixels; only a real change clears the image.
        if (width == this->width && height == this->height && pixels != nullptr) {
            return;
        }
        // All new buffers first, so that a failure leaves the image as it was.
        newPixels =
            new (std::nothrow) std::uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
        newRowWork = new (std::nothrow) float[width];
        newColumnWork = new (std::nothrow) float[height];
        if (newPixels == nullptr || newRowWork == nullptr || newColumnWork == nullptr) {
            throw new CKError(kErrorAllocation);
        }
        delete[] pixels;
        delete[] rowWork;
        delete[] columnWork;
        pixels = newPixels;
        rowWork = newRowWork;
        columnWork = newColumnWork;
        this->width = width;
        this->height = height;
        // The new pixel block is uninitialised, so it is cleared to zero before any row or column
        // is written.
        ResetContent();
    } catch (CKError* e) {
        delete[] newPixels;
        delete[] newRowWork;
        delete[] newColumnWork;
        e->AddToCallStack("CWBitmap::SetSize");
        throw;
    }
}

void CWBitmap::ResetContent() {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    std::memset(pixels, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(std::uint32_t));
}

void CWBitmap::FillScaled(float* work, const float* data, int count, float max, float min,
                          const std::uint32_t* colors, std::uint32_t* target, int stride) {
    // A range without width (or not finite) cannot be scaled: every value takes colour 0 instead of the
    // NaN that 0 x infinity would give.
    float range = max - min;
    float scale = (range > 0.0f && std::isfinite(range)) ? 1.0f / range : 0.0f;
    for (int i = 0; i < count; i++) {
        float v = data[i];
        if (v > max) {
            v = max;
        }
        if (v < min) {
            v = min;
        }
        // Example with min 0 and max 10: a value of 12 is clamped to 10 and stored as 1.0, and a
        // value of 5 is stored as 0.5.
        work[i] = (v - min) * scale;
    }
    for (int i = 0; i < count; i++) {
        float s = work[i];
        int index = 0;
        // NaN fails every comparison, so it would survive the clamping; it takes colour 0.
        if (s > 0.0f) {
            if (s > 1.0f) {
                s = 1.0f;
            }
            // Rounds to the nearest of 256 entries: 0.5 gives 128 and 1.0 gives 255, so colors
            // must hold at least 256 entries.
            index = static_cast<int>(s * 255.0f + 0.5f);
        }
        // Stride 1 writes consecutive pixels of one row; stride width steps one row up each time,
        // which is how a column is filled.
        target[static_cast<size_t>(i) * static_cast<size_t>(stride)] = colors[index];
    }
}

void CWBitmap::SetRow(int row, const float* data, int count, float max, float min,
                      const CWColorMap* colorMap) {
    try {
        if (row < 0 || row >= height) {
            throw new CKError("Invalid row index.");
        }
        if (data == nullptr) {
            throw new CKError("Null pointer to row data.");
        }
        if (count != width) {
            throw new CKError("Invalid number of points.");
        }
        if (colorMap == nullptr || colorMap->GetColors() == nullptr) {
            throw new CKError("Null pointer to color map.");
        }
        if (rowWork == nullptr || pixels == nullptr) {
            throw new CKError("Null pointer to internal working array.");
        }
        FillScaled(rowWork, data, count, max, min, colorMap->GetColors(),
                   pixels + static_cast<size_t>(row) * static_cast<size_t>(width), 1);
    } catch (CKError* e) {
        e->AddToCallStack("CWBitmap::SetRow");
        throw;
    }
}

void CWBitmap::SetColumn(int column, const float* data, int count, float max, float min,
                         const CWColorMap* colorMap) {
    try {
        if (column < 0 || column >= width) {
            throw new CKError("Invalid column index.");
        }
        if (data == nullptr) {
            throw new CKError("Null pointer to column data.");
        }
        if (count != height) {
            throw new CKError("Invalid number of points.");
        }
        if (colorMap == nullptr || colorMap->GetColors() == nullptr) {
            throw new CKError("Null pointer to color map.");
        }
        if (columnWork == nullptr || pixels == nullptr) {
            throw new CKError("Null pointer to internal working array.");
        }
        // Starting at the column's pixel in row 0 with stride width puts data point i into row i
        // of that column.
        FillScaled(columnWork, data, count, max, min, colorMap->GetColors(), pixels + column, width);
    } catch (CKError* e) {
        e->AddToCallStack("CWBitmap::SetColumn");
        throw;
    }
}

void CWBitmap::ScrollLeft() {
    try {
        if (width < 2) {
            throw new CKError("Invalid column index.");
        }
        if (pixels == nullptr) {
            throw new CKError("Null pointer to data.");
        }
        for (int r = 0; r < height; r++) {
            std::uint32_t* line = pixels + static_cast<size_t>(r) * static_cast<size_t>(width);
            // memmove is needed because source and destination overlap in all but one pixel; the
            // last column keeps its old pixels until the caller writes it, for example with
            // SetColumn.
            std::memmove(line, line + 1, static_cast<size_t>(width - 1) * sizeof(std::uint32_t));
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWBitmap::ScrollLeft");
        throw;
    }
}

QImage CWBitmap::MakeImage() const {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return QImage();
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    for (int r = 0; r < height; r++) {
        const std::uint32_t* source = pixels + static_cast<size_t>(r) * static_cast<size_t>(width);
        // Pixel row r goes to scan line height-1-r, so row 0 appears at the bottom of the image.
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(height - 1 - r));
        for (int c = 0; c < width; c++) {
            // Format_RGB32 expects the top byte to be 0xFF, so the alpha is forced on whatever the
            // stored pixel holds there.
            line[c] = source[c] | 0xFF000000u;
        }
    }
    return image;
}

void CWBitmap::Draw(QPainter* dc, int destWidth, int destHeight, int destX, int destY) const {
    if (dc == nullptr || pixels == nullptr || width <= 0 || height <= 0 || destWidth <= 0 ||
        destHeight <= 0) {
        return;
    }
    // A fresh image is built on each call; nothing is cached between draws.
    QImage image = MakeImage();
    if (image.isNull()) {
        return;
    }
    // drawImage scales the whole image to the target rectangle, so the aspect ratio changes when
    // the rectangle's shape differs from the image's.
    dc->drawImage(QRect(destX, destY, destWidth, destHeight), image);
}
