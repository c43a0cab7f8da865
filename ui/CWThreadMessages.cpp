/*
 * Sends status texts to the main window as messages that carry the text.
 */
#include "ui/CWThreadMessages.h"

#include "platform/Window.h"

bool PostStatusText(int pane, const std::wstring& text) {
    if (text.empty())
        return true;
    return plat::PostMessage(plat::GetMainWindow(), kWmSetStatusText, 0, pane, text);
}
