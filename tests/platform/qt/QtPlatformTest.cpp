// The platform rule that main() applies before the application object exists.
#include "platform/qt/QtPlatform.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

namespace {

// Sets a variable, or unsets it for null; restores what was there at the end of the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : m_name(name), m_saved(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name)) {
        Set(value);
    }
    ~ScopedVariable() { m_wasSet ? qputenv(m_name, m_saved) : qunsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    void Set(const char* value) { value ? qputenv(m_name, QByteArray(value)) : qunsetenv(m_name); }

private:
    const char* m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

TEST(QtPlatformTest, WaylandWithAnXServerGetsXcbUnlessAPlatformIsGiven) {
    struct Case {
        const char* wayland;   // null: unset
        const char* display;   // null: unset
        const char* platform;  // null: unset
        const char* expected;  // QT_QPA_PLATFORM afterwards; null: unset
    };
    const Case cases[] = {
        {"wayland-0", ":0", nullptr, "xcb"},
        {"wayland-0", ":0", "", "xcb"},  // empty is unset, to Qt as here
        {"wayland-0", ":0", "offscreen", "offscreen"},
        {"wayland-0", ":0", "wayland", "wayland"},
        {"wayland-0", nullptr, nullptr, nullptr},  // no XWayland: xcb could not start
        {"wayland-0", "", nullptr, nullptr},
        {nullptr, ":0", nullptr, nullptr},  // an X desktop: Qt's own choice
        {"", ":0", nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, "offscreen", "offscreen"},
    };
    ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    ScopedVariable display("DISPLAY", nullptr);
    ScopedVariable platform("QT_QPA_PLATFORM", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wayland ? c.wayland : "(unset)") + " " +
                     (c.display ? c.display : "(unset)") + " " + (c.platform ? c.platform : "(unset)"));
        wayland.Set(c.wayland);
        display.Set(c.display);
        platform.Set(c.platform);
        plat::PrepareQtPlatform();
        if (c.expected) {
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
        } else {
            EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                << qgetenv("QT_QPA_PLATFORM").constData();
        }
    }
}

}  // namespace
