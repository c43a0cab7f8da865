// vexo-demo-screen: fits the demonstration's startup settings to the screen of the display it runs on. It
// shows a window of its own until the window system has mapped it (a window manager frames a window before
// it maps it), measures the frame the window manager puts around it and the primary screen's available
// area, and rewrites the file's window rectangles (ScreenFit.h). Prints what it fitted to.
//   vexo-demo-screen SETTINGS_FILE
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <string>

#include "core/CKError.h"
#include "platform/Text.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtSupport.h"
#include "tools/demoscreen/ScreenFit.h"

namespace {

const char* const kUsage =
    "Usage: vexo-demo-screen SETTINGS_FILE\n"
    "Fits the main window of the settings file to the primary screen's available area, the window manager's\n"
    "frame included, and its windows to that main window as \"Arrange Windows\" lays them out.\n";

// Mapping a window takes the window system a moment; the bound only ends a wait that hangs (a window
// manager that never maps the window), however slow or loaded the machine.
constexpr int kMapLimitMs = 120000;

int Fail(const std::string& message) {
    std::fprintf(stderr, "vexo-demo-screen: %s\n", message.c_str());
    return 1;
}

// Ends the loop when the window is on the screen.
class MapWatch : public QObject {
public:
    MapWatch(QWindow* window, QEventLoop* loop) : m_window(window), m_loop(loop) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed())
            m_loop->quit();
        return false;
    }

private:
    QWindow* m_window;
    QEventLoop* m_loop;
};

}  // namespace

int main(int argc, char** argv) {
    // On the platform that the application takes.
    plat::PrepareQtPlatform();
    QApplication qtApp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::wstring path = plat::FromQFileName(args[1]);

    // A top-level window of the kind of the main window, so that the window manager frames it alike.
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("Ambrel Vexo"));
    probe.setAttribute(Qt::WA_ShowWithoutActivating);
    probe.resize(320, 200);
    probe.winId();  // its window exists, to be watched before it is shown
    QEventLoop loop;
    MapWatch watch(probe.windowHandle(), &loop);
    probe.windowHandle()->installEventFilter(&watch);
    bool hung = false;
    QTimer::singleShot(kMapLimitMs, &loop, [&] {
        hung = true;
        loop.quit();
    });
    probe.show();
    // A platform that shows a window at once has exposed it already, and a quit before the loop runs is lost.
    if (!probe.windowHandle()->isExposed())
        loop.exec();
    if (hung)
        return Fail("the window system did not show a window within " + std::to_string(kMapLimitMs / 1000) +
                    " s; the settings are left as they are.");
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Fail("no screen; the settings are left as they are.");

    const QRect frame = probe.frameGeometry();
    const QRect inner = probe.geometry();
    const demoscreen::FrameMargins margins{inner.left() - frame.left(), inner.top() - frame.top(),
                                           frame.right() - inner.right(), frame.bottom() - inner.bottom()};
    const RECT available = plat::ToRECT(screen->availableGeometry());
    probe.hide();
    try {
        demoscreen::WriteFitted(path, demoscreen::FitToScreen(available, margins));
    } catch (CKError* e) {
        const std::string message = plat::ToUtf8(e->GetMessage());
        delete e;
        return Fail(message);
    }
    std::printf(
        "Startup settings fitted to the screen: the main window over its available area, %d x %d at %d,%d, "
        "framed by %d, %d, %d, %d pixels (left, top, right, bottom).\n",
        RectWidth(available), RectHeight(available), available.left, available.top, margins.left, margins.top,
        margins.right, margins.bottom);
    return 0;
}
