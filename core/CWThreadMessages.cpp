/*
 * Posts a heap copy of a status-pane text to the main window; a failed post frees the copy here.
 */
#include "core/CWThreadMessages.h"

#include <memory>

#include "platform/Window.h"

bool PostStatusText(int pane, const std::wstring& text) {
    if (text.empty())
        return true;
    auto copy = std::make_unique<std::wstring>(text);
    if (!plat::PostMessage(plat::GetMainWindow(), kWmSetStatusText,
                           reinterpret_cast<plat::WPARAM>(copy.get()), pane))
        return false;
    copy.release();  // the main window frees it
    return true;
}
