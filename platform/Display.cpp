#include "platform/Display.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<Display*> g_display{nullptr};
}

Display* Display::Get() {
    return g_display.load();
}

void Display::Install(Display* display) {
    g_display.store(display);
}

}  // namespace plat
