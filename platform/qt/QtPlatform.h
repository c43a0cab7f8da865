// The choice of Qt's platform plugin, made before the application object exists.
#pragma once

namespace plat {

// On a Wayland desktop asks for Qt's xcb platform (XWayland), since Wayland lets no program read or
// set its windows' positions, which the application stores and restores. A platform the user forced
// (QT_QPA_PLATFORM) is kept.
void PrepareQtPlatform();

}  // namespace plat
