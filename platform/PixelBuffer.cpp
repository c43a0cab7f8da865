/*
 * Sizes the pixel vector from the clamped sides, declared first, so 0 by 5 gives five fill pixels.
 */
#include "platform/PixelBuffer.h"

#include <algorithm>

namespace plat {

PixelBuffer::PixelBuffer(int width, int height, uint32_t fill)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_pixels(static_cast<size_t>(m_width) * m_height, fill) {}

}  // namespace plat
