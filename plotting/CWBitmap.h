// A 32-bit image of a fixed number of columns and rows, filled one row (spectrogram) or one column
// (scrolling range image) at a time with values clamped to a range and looked up in a colour map. Row 0 is
// the bottom row of the displayed image. Pixels use the RGBQUAD layout of CWColorMap.
#pragma once

#include <QImage>

#include <cstdint>

class CWColorMap;
class QPainter;

class CWBitmap {
public:
    CWBitmap() = default;
    ~CWBitmap();
    CWBitmap(const CWBitmap&) = delete;
    CWBitmap& operator=(const CWBitmap&) = delete;

    // "Invalid width." / "Invalid number of rows."; nothing for the current size, otherwise a new image
    // cleared to black.
    void SetSize(int width, int height);
    // Every pixel black; nothing without pixels.
    void ResetContent();
    // One row (count == width) or one column (count == height, data point 0 in row 0) of values: each is
    // clamped to min..max and shown as colors[round(255 (v - min) / (max - min))]. NaN and a range with
    // max <= min give colour 0.
    void SetRow(int row, const float* data, int count, float max, float min, const CWColorMap* colorMap);
    void SetColumn(int column, const float* data, int count, float max, float min,
                   const CWColorMap* colorMap);
    // Column i+1 into column i for every row; the last column keeps its pixels.
    // "Invalid column index." for width < 2; "Null pointer to data." without pixels.
    void ScrollLeft();
    // The whole image stretched to the destination rectangle; nothing without a painter, pixels or size.
    void Draw(QPainter* dc, int destWidth, int destHeight, int destX, int destY) const;

    // The image as displayed (row 0 at the bottom), Format_RGB32; a null image without pixels.
    QImage MakeImage() const;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // Pixels row by row from row 0 (the bottom row).
    const std::uint32_t* GetPixels() const { return pixels; }
    std::uint32_t GetPixel(int column, int row) const { return pixels[row * width + column]; }

private:
    void FillScaled(float* work, const float* data, int count, float max, float min,
                    const std::uint32_t* colors, std::uint32_t* target, int stride);

    int width = 0;
    int height = 0;
    std::uint32_t* pixels = nullptr;  // owned, width x height
    float* rowWork = nullptr;         // owned, width
    float* columnWork = nullptr;      // owned, height
};
