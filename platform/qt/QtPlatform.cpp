/*
 * Asks Qt for the xcb platform plugin when WAYLAND_DISPLAY and DISPLAY are both set and
 * QT_QPA_PLATFORM is not.
 */
#include "platform/qt/QtPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace plat {

void PrepareQtPlatform() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
}

}  // namespace plat
