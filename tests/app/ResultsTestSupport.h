// Helpers of the results window tests: a Qt application for drawing text in window threads, a headless
// display server that also keeps the images, clipboard contents, popups and window services it is asked
// for (and answers popups by a script), and pixel probes.
#pragma once

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/HeadlessDisplay.h"

namespace resultstest {

// Window threads draw text, which needs a Qt application (offscreen: no screen is used).
inline void EnsureQtApplication() {
    if (QGuiApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "vexo-results-test";
    static char* argv[] = {name, nullptr};
    // Lives to the end of the process, as the application's own does.
    static QGuiApplication* const app = new QGuiApplication(argc, argv);
    (void)app;
}

class RecordingDisplay : public plat::HeadlessDisplay {
public:
    struct Popup {
        plat::HWND hwnd;
        plat::POINT at;
        std::vector<plat::MenuItem> items;
    };

    // The next popups are answered with these commands in order (0: dismissed); none left answers 0.
    void ScriptPopups(std::vector<int> answers) {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_popupAnswers.assign(answers.begin(), answers.end());
    }
    // The next file dialog answers IDOK with the path and filter number, or IDCANCEL for an empty path.
    void ScriptFileDialog(const std::wstring& path, int filter) {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_filePath = path;
        m_fileFilter = filter;
    }
    std::vector<plat::FileDialogRequest> FileDialogs() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_fileDialogs;
    }
    plat::FrameDesc LastFrameDesc() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_frameDesc;
    }
    plat::SharedImage LastImage() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_image;
    }
    int ImageCount() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_imageCount;
    }
    plat::SharedImage ClipboardImage() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_clipboardImage;
    }
    std::wstring ClipboardText() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_clipboardText;
    }
    std::vector<Popup> Popups() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_popups;
    }
    // "show", "show-noactivate", "hide", "raise", "limit l t r b", "move l t r b" in order.
    std::vector<std::string> Services() const {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_services;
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
    void MoveWindow(plat::HWND hwnd, const RECT& rect) override {
        Note("move " + Text(rect));
        HeadlessDisplay::MoveWindow(hwnd, rect);
    }
    void RaiseWindow(plat::HWND) override { Note("raise"); }
    void SetWindowLimit(plat::HWND, const RECT& limit) override { Note("limit " + Text(limit)); }
    void PostImage(plat::HWND, plat::SharedImage image, plat::POINT) override {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_image = image;
        ++m_imageCount;
    }
    void SetClipboardImage(plat::SharedImage image) override {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_clipboardImage = image;
    }
    void SetClipboardText(const std::wstring& text) override {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_clipboardText = text;
    }
    void TrackPopupMenu(uint64_t requestId, std::shared_ptr<plat::MessageQueue> owner, plat::HWND hwnd,
                        plat::POINT at, const std::vector<plat::MenuItem>& items) override {
        int answer = 0;
        {
            std::lock_guard<std::mutex> lock(m_recordMutex);
            m_popups.push_back({hwnd, at, items});
            if (!m_popupAnswers.empty()) {
                answer = m_popupAnswers.front();
                m_popupAnswers.pop_front();
            }
        }
        if (owner)
            owner->Post(plat::Msg{0, plat::kWmModalReply, requestId, answer, {}});
    }

    void FileDialog(uint64_t requestId, std::shared_ptr<plat::MessageQueue> owner,
                    const plat::FileDialogRequest& request) override {
        plat::Msg reply{0, plat::kWmModalReply, requestId, plat::IDCANCEL, {}};
        {
            std::lock_guard<std::mutex> lock(m_recordMutex);
            m_fileDialogs.push_back(request);
            if (!m_filePath.empty()) {
                reply.lParam = plat::IDOK;
                reply.text = m_filePath;
                reply.aux = m_fileFilter;
            }
        }
        if (owner)
            owner->Post(reply);
    }

private:
    static std::string Text(const RECT& r) {
        return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom);
    }
    void Note(const std::string& entry) {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_services.push_back(entry);
    }

    mutable std::mutex m_recordMutex;
    plat::FrameDesc m_frameDesc;
    plat::SharedImage m_image;
    int m_imageCount = 0;
    plat::SharedImage m_clipboardImage;
    std::wstring m_clipboardText;
    std::vector<Popup> m_popups;
    std::deque<int> m_popupAnswers;
    std::vector<std::string> m_services;
    std::vector<plat::FileDialogRequest> m_fileDialogs;
    std::wstring m_filePath;
    int m_fileFilter = 0;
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
