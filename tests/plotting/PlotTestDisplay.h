// A headless display server for the plot window tests: it records what a window pushes (images,
// toolbar, cursors, read-out, drag feedback, clipboard, limit) and answers popups, file and print
// dialogs from a script. Tests drive the window in their own thread and pump its messages.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "tests/plotting/GuiTestSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"

namespace plottest {

struct FileAnswer {
    bool ok = true;
    std::wstring path;
    int filter = 1;
    std::vector<int> filterChanges = {};  // picked by the user before the answer
    std::wstring typed = {};              // typed before the first change; empty: the dialog's name
};

// The recorded vectors may be read once the window's thread has been synchronised with (a waiting get
// after the action); ImageCount and LastImage may be called at any time.
class PlotTestDisplay : public plat::HeadlessDisplay {
public:
    mutable std::recursive_mutex recordMutex;
    size_t ImageCount() const {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        return images.size();
    }
    plat::SharedImage LastImage() const {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        return images.empty() ? nullptr : images.back();
    }

    struct Popup {
        plat::POINT at;
        std::vector<plat::MenuItem> items;
    };
    struct Page {
        std::wstring document;
        std::any picture;
    };

    std::vector<plat::SharedImage> images;
    std::vector<plat::POINT> imageOrigins;
    std::vector<bool> toolbarShows;
    std::vector<std::vector<plat::CursorArea>> cursorAreas;
    std::vector<int> otherCursors;
    std::optional<plat::POINT> valueAt;
    std::wstring valueLine1, valueLine2;
    std::optional<plat::DragFeedback> drag;
    int dragEnds = 0;
    plat::SharedImage clipboard;
    RECT limit{0, 0, 0, 0};
    std::vector<Popup> popups;
    std::deque<int> popupAnswers;  // 0: dismissed
    std::vector<plat::FileDialogRequest> fileRequests;
    std::deque<FileAnswer> fileAnswers;
    std::optional<plat::PrintInfo> printAnswer;
    std::vector<Page> pages;
    int cancelledPrints = 0;

    // Modal dialogs by template name: the scripted messages (edits, clicks, then "Accept" or "Cancel")
    // are posted as the user would give them; a dialog without a script is closed with its default
    // button at once. Needs HoldModals(true).
    std::map<std::string, std::vector<plat::Msg>> dialogScripts;
    std::map<int, int> itemChecks;
    std::map<int, bool> itemShown;

    void CreateDialog(plat::HWND hwnd, std::shared_ptr<plat::MessageQueue> owner,
                      const plat::DialogTemplate& tmpl, plat::HWND parent, bool modal) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        plat::HeadlessDisplay::CreateDialog(hwnd, owner, tmpl, parent, modal);
        if (!modal)
            return;
        auto it = dialogScripts.find(tmpl.name);
        if (it == dialogScripts.end()) {
            owner->Post(plat::Msg{hwnd, plat::WM_COMMAND, plat::MakeWParam(tmpl.DefaultButton(), 0), 0});
            return;
        }
        for (plat::Msg msg : it->second) {
            msg.hwnd = hwnd;
            owner->Post(msg);
        }
        dialogScripts.erase(it);
    }
    void SetItemCheck(plat::HWND, int item, int check) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        itemChecks[item] = check;
    }
    void ShowItem(plat::HWND, int item, bool show) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        itemShown[item] = show;
    }

    void ShowToolbar(plat::HWND, bool show) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        toolbarShows.push_back(show);
    }
    std::map<plat::HWND, plat::SharedImage> lastImageOf;
    plat::SharedImage LastImageOf(plat::HWND hwnd) const {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        auto it = lastImageOf.find(hwnd);
        return it == lastImageOf.end() ? nullptr : it->second;
    }
    void PostImage(plat::HWND hwnd, plat::SharedImage image, plat::POINT origin) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        lastImageOf[hwnd] = image;
        images.push_back(image);
        imageOrigins.push_back(origin);
    }
    void SetCursorAreas(plat::HWND, const std::vector<plat::CursorArea>& areas, int other) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        cursorAreas.push_back(areas);
        otherCursors.push_back(other);
    }
    void ShowValueWindow(plat::HWND, plat::POINT at, const std::wstring& l1,
                         const std::wstring& l2) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        valueAt = at;
        valueLine1 = l1;
        valueLine2 = l2;
    }
    void HideValueWindow(plat::HWND) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        valueAt.reset();
    }
    void BeginDragFeedback(plat::HWND, const plat::DragFeedback& feedback) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        drag = feedback;
    }
    void EndDragFeedback(plat::HWND) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        drag.reset();
        ++dragEnds;
    }
    void SetClipboardImage(plat::SharedImage image) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        clipboard = image;
    }
    void SetWindowLimit(plat::HWND, const RECT& rect) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        limit = rect;
    }
    void TrackPopupMenu(uint64_t id, std::shared_ptr<plat::MessageQueue> owner, plat::HWND, plat::POINT at,
                        const std::vector<plat::MenuItem>& items) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        popups.push_back({at, items});
        int answer = 0;
        if (!popupAnswers.empty()) {
            answer = popupAnswers.front();
            popupAnswers.pop_front();
        }
        owner->Post(plat::Msg{0, plat::kWmModalReply, id, answer, {}});
    }
    void FileDialog(uint64_t id, std::shared_ptr<plat::MessageQueue> owner,
                    const plat::FileDialogRequest& request) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        fileRequests.push_back(request);
        FileAnswer answer{false, L"", 0};
        if (!fileAnswers.empty()) {
            answer = fileAnswers.front();
            fileAnswers.pop_front();
        }
        currentFileName = answer.typed.empty() ? request.fileName : answer.typed;
        // Each change goes out with the name as the owner's answer to the one before left it.
        for (int filter : answer.filterChanges) {
            plat::Msg step{0, plat::kWmRunInOwner};
            step.payload = std::function<void()>([this, id, filter] {
                std::wstring name;
                {
                    std::lock_guard<std::recursive_mutex> lock(recordMutex);
                    name = currentFileName;
                }
                plat::DispatchMessage(plat::Msg{0, plat::kWmFileDialogFilter, id, filter, name});
            });
            owner->Post(step);
        }
        plat::Msg reply{0, plat::kWmModalReply, id, answer.ok ? plat::IDOK : plat::IDCANCEL, answer.path};
        reply.aux = answer.filter;
        owner->Post(reply);
    }
    std::vector<std::wstring> fileDialogNames;
    std::wstring currentFileName;  // the open dialog's name field
    void SetFileDialogName(uint64_t, const std::wstring& name) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        fileDialogNames.push_back(name);
        currentFileName = name;
    }
    void PrintDialog(uint64_t id, std::shared_ptr<plat::MessageQueue> owner, plat::HWND) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        plat::Msg reply{0, plat::kWmModalReply, id, printAnswer ? plat::IDOK : plat::IDCANCEL, {}};
        if (printAnswer)
            reply.payload = *printAnswer;
        owner->Post(reply);
    }
    void PrintPage(uint64_t id, std::shared_ptr<plat::MessageQueue> owner, uint64_t,
                   const std::wstring& document, std::any page) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        pages.push_back({document, page});
        owner->Post(plat::Msg{0, plat::kWmModalReply, id, plat::IDOK, {}});
    }
    void CancelPrint(uint64_t) override {
        std::lock_guard<std::recursive_mutex> lock(recordMutex);
        ++cancelledPrints;
    }
};

// Handles every message waiting for the calling thread's windows.
inline void Pump() {
    auto queue = plat::MessageQueue::ForCurrentThread();
    plat::Msg msg;
    while (queue->Take(msg))
        plat::DispatchMessage(msg);
}

// The size notification the display server gives: client size and the left toolbar's width.
inline plat::Msg SizeMsg(plat::HWND hwnd, int width, int height, int toolbarWidth) {
    plat::Msg msg{hwnd, plat::WM_SIZE, plat::kSizeRestored | plat::kSizeChanged,
                  plat::PackPoint(width, height)};
    msg.rect = {toolbarWidth, 0, width, height};
    msg.aux = toolbarWidth;
    return msg;
}

inline plat::Msg Mouse(plat::HWND hwnd, uint32_t message, int x, int y) {
    return plat::Msg{hwnd, message, 0, plat::PackPoint(x, y)};
}

inline plat::Msg Command(plat::HWND hwnd, int id) {
    return plat::Msg{hwnd, plat::WM_COMMAND, plat::MakeWParam(id, 0), 0};
}

// A user's typing into a dialog's edit (the whole new text) and a user's check of a radio button.
inline plat::Msg TypeText(int id, const std::wstring& text) {
    return plat::Msg{0, plat::kWmControlText, static_cast<plat::WPARAM>(id), 0, text};
}
inline plat::Msg CheckItem(int id) {
    return plat::Msg{0, plat::kWmControlValue, static_cast<plat::WPARAM>(id), 1};
}

// Error dialogs the window showed, as their first lines.
inline std::vector<std::wstring> ErrorTexts(const plat::HeadlessDisplay& display) {
    std::vector<std::wstring> texts;
    for (auto w : display.WindowsWithTemplate("ErrorDialog"))
        if (!w.listItems[1001].empty())
            for (const std::wstring& line : w.listItems[1001])
                texts.push_back(line);
    return texts;
}

}  // namespace plottest
