// The display server's requests that only pass an owner's change on to a frame's or a dialog's widgets
// in the GUI thread; an unknown window or control is left alone.
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtDisplay.h"

#include <utility>

namespace plat {

void QtDisplay::SetStatusText(HWND frame, int pane, const std::wstring& text) {
    OnGui([this, frame, pane, text] {
        if (QtClientArea* client = ClientOf(frame))
            client->SetStatusText(pane, text);
    });
}

void QtDisplay::CheckToolbarButton(HWND frame, int id, bool checked) {
    OnGui([this, frame, id, checked] {
        if (QtClientArea* client = ClientOf(frame))
            client->CheckToolbarButton(id, checked);
    });
}

void QtDisplay::ShowToolbar(HWND frame, bool show) {
    OnGui([this, frame, show] {
        if (QtClientArea* client = ClientOf(frame))
            client->ShowToolbar(show);
    });
}

void QtDisplay::PostImage(HWND frame, SharedImage image, POINT origin) {
    // An image replaced before the GUI thread came to it is dropped: only the slot's first image queues a
    // show, which then shows whatever the slot holds by then.
    SharedImage replaced;
    bool queue = false;
    try {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        auto [it, added] = m_pendingImages.try_emplace(frame);
        replaced = std::exchange(it->second.image, std::move(image));
        it->second.origin = origin;
        queue = added;
    } catch (...) {
        return;  // no room for the slot: the frame keeps the image it shows
    }
    if (queue && !OnGui([this, frame] { ShowPendingImage(frame); })) {
        // Nothing would ever empty the slot, and the frame's later images would wait behind it for ever.
        std::lock_guard<std::mutex> lock(m_imageMutex);
        auto it = m_pendingImages.find(frame);
        if (it != m_pendingImages.end()) {
            replaced = std::move(it->second.image);
            m_pendingImages.erase(it);
        }
    }
    // `replaced` lets go of its pixels here, outside the lock.
}

void QtDisplay::ShowPendingImage(HWND frame) {
    PendingImage pending;
    {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        auto it = m_pendingImages.find(frame);
        if (it == m_pendingImages.end())
            return;
        pending = std::move(it->second);
        m_pendingImages.erase(it);
    }
    if (QtClientArea* client = ClientOf(frame))
        client->SetImage(std::move(pending.image), pending.origin);
}

void QtDisplay::SetCursorAreas(HWND frame, const std::vector<CursorArea>& areas, int otherCursor) {
    OnGui([this, frame, areas, otherCursor] {
        if (QtClientArea* client = ClientOf(frame))
            client->SetCursorAreas(areas, otherCursor);
    });
}

void QtDisplay::ShowValueWindow(HWND frame, POINT topLeft, const std::wstring& line1,
                                const std::wstring& line2) {
    OnGui([this, frame, topLeft, line1, line2] {
        if (QtClientArea* client = ClientOf(frame))
            client->ShowValueWindow(topLeft, line1, line2);
    });
}

void QtDisplay::HideValueWindow(HWND frame) {
    OnGui([this, frame] {
        if (QtClientArea* client = ClientOf(frame))
            client->HideValueWindow();
    });
}

void QtDisplay::BeginDragFeedback(HWND frame, const DragFeedback& feedback) {
    OnGui([this, frame, feedback] {
        if (QtClientArea* client = ClientOf(frame))
            client->BeginDrag(feedback);
    });
}

void QtDisplay::EndDragFeedback(HWND frame) {
    OnGui([this, frame] {
        if (QtClientArea* client = ClientOf(frame))
            client->EndDrag();
    });
}

void QtDisplay::SetItemText(HWND dialog, int item, const std::wstring& text) {
    OnGui([this, dialog, item, text] {
        if (QtDialog* d = Find<QtDialog>(dialog))
            d->SetItemText(item, text);
    });
}

void QtDisplay::SetListItems(HWND dialog, int item, const std::vector<std::wstring>& lines) {
    OnGui([this, dialog, item, lines] {
        if (QtDialog* d = Find<QtDialog>(dialog))
            d->SetListItems(item, lines);
    });
}

void QtDisplay::SetListHorizontalExtent(HWND dialog, int item, int pixels) {
    OnGui([this, dialog, item, pixels] {
        if (QtDialog* d = Find<QtDialog>(dialog))
            d->SetListHorizontalExtent(item, pixels);
    });
}

void QtDisplay::EnableItem(HWND dialog, int item, bool enable) {
    OnGui([this, dialog, item, enable] {
        if (QtDialog* d = Find<QtDialog>(dialog))
            d->EnableItem(item, enable);
    });
}

void QtDisplay::ShowItem(HWND dialog, int item, bool show) {
    OnGui([this, dialog, item, show] {
        if (QtDialog* d = Find<QtDialog>(dialog))
            d->ShowItem(item, show);
    });
}

void QtDisplay::SetItemCheck(HWND dialog, int item, int check) {
    OnGui([this, dialog, item, check] {
        if (QtDialog* d = Find<QtDialog>(dialog))
            d->SetItemCheck(item, check);
    });
}

void QtDisplay::SetItemSelection(HWND dialog, int item, int index) {
    OnGui([this, dialog, item, index] {
        if (QtDialog* d = Find<QtDialog>(dialog))
            d->SetItemSelection(item, index);
    });
}

void QtDisplay::SetItemAddress(HWND dialog, int item, uint32_t address, int mask) {
    OnGui([this, dialog, item, address, mask] {
        if (QtDialog* d = Find<QtDialog>(dialog))
            d->SetItemAddress(item, address, mask);
    });
}

}  // namespace plat
