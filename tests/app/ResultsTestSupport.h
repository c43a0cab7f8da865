// Helpers of the results window tests: a Qt application for drawing text in window threads, a headless
// display server that also keeps what it was told about a frame at its creation and how each show was
// asked for, and pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "tests/plotting/GuiTestSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"

namespace resultstest {

// Window threads draw text, which needs a Qt application (offscreen: no screen is used).
using QtApplicationEnvironment = plottest::GuiEnvironment;

class RecordingDisplay : public plat::HeadlessDisplay {
public:
    plat::FrameDesc LastFrameDesc() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_frameDesc;
    }
    // "show", "show-noactivate" and "hide", in order.
    std::vector<std::string> Shows() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_shows;
    }

    void CreateFrame(plat::HWND hwnd, std::shared_ptr<plat::MessageQueue> owner,
                     const plat::FrameDesc& desc) override {
        {
            std::lock_guard<std::mutex> lock(m_recordMutex);
            m_frameDesc = desc;
        }
        HeadlessDisplay::CreateFrame(hwnd, owner, desc);
    }
    void ShowWindow(plat::HWND hwnd, bool show) override {
        Note(show ? "show" : "hide");
        HeadlessDisplay::ShowWindow(hwnd, show);
    }
    void ShowWindowNoActivate(plat::HWND hwnd) override {
        Note("show-noactivate");
        HeadlessDisplay::ShowWindow(hwnd, true);
    }

private:
    void Note(const std::string& entry) {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_shows.push_back(entry);
    }

    mutable std::mutex m_recordMutex;
    plat::FrameDesc m_frameDesc;
    std::vector<std::string> m_shows;
};

// Pixels darker than mid-grey (text) in the rectangle, clipped to the image.
inline int DarkPixels(const plat::PixelBuffer& image, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.Height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.Width()); ++x) {
            const uint32_t p = image.Pixel(x, y);
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128)
                ++count;
        }
    return count;
}

// The leftmost column at or right of `from` with a dark pixel in the band, or -1.
inline int FirstDarkColumn(const plat::PixelBuffer& image, int from, int top, int bottom) {
    for (int x = std::max(from, 0); x < image.Width(); ++x)
        if (DarkPixels(image, x, top, x + 1, bottom) > 0)
            return x;
    return -1;
}

}  // namespace resultstest
