#include "platform/qt/QtPlatform.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

namespace {

TEST(QtPlatformTest, WaylandGetsXcbUnlessAPlatformIsForced) {
    struct Case {
        const char* wayland;   // null: unset
        const char* platform;  // null: unset
        const char* expected;  // null: unset
    };
    const Case cases[] = {
        {"wayland-0", nullptr, "xcb"},
        {"wayland-0", "offscreen", "offscreen"},
        {nullptr, nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
    bool hadWayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    bool hadPlatform = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wayland ? c.wayland : "(none)");
        c.wayland ? qputenv("WAYLAND_DISPLAY", QByteArray(c.wayland)) : qunsetenv("WAYLAND_DISPLAY");
        c.platform ? qputenv("QT_QPA_PLATFORM", QByteArray(c.platform)) : qunsetenv("QT_QPA_PLATFORM");
        plat::PrepareQtPlatform();
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
        }
    }
    hadWayland ? qputenv("WAYLAND_DISPLAY", savedWayland) : qunsetenv("WAYLAND_DISPLAY");
    hadPlatform ? qputenv("QT_QPA_PLATFORM", savedPlatform) : qunsetenv("QT_QPA_PLATFORM");
}

}  // namespace
