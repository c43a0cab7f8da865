// The choice of Qt's platform plugin, made before the application object exists.
#pragma once

namespace plat {

// On a Wayland desktop that also offers an X server (XWayland: DISPLAY is set) asks for Qt's xcb
// platform, since Wayland lets no program read or set its windows' positions, which the application
// stores and restores. Without an X server Qt's own choice stands, and so does a platform that the user
// gave (QT_QPA_PLATFORM). A variable set to the empty text counts as unset, as Qt itself takes it.
// Call before any other thread starts: it may change the environment.
void PrepareQtPlatform();

}  // namespace plat
