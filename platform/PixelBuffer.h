// A 32-bit image in plain memory that an owner thread paints (through a QImage of Format_RGB32 made
// over the same bytes) and hands to the display server without a copy. Once posted it is shared and
// never written again: an owner that draws the next image takes a buffer no one else holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class PixelBuffer {
public:
    // Pixels 0xFFRRGGBB, rows top-down, no padding; a width or height below 1 counts as 1.
    PixelBuffer(int width, int height, uint32_t fill = 0xFFFFFFFFu);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_width * 4; }  // bytes per row
    uint32_t* Bits() { return m_pixels.data(); }
    const uint32_t* Bits() const { return m_pixels.data(); }
    uint32_t Pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

using SharedImage = std::shared_ptr<const PixelBuffer>;

}  // namespace plat
