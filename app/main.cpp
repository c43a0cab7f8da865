// The process entry: the Qt GUI thread becomes the display server and the application runs on its own
// thread, which ends the display server when its loop ends. SIGTERM and SIGINT close the main window, so
// a logout, Ctrl-C and a test end the application as File > "Exit" does.
#include <QApplication>

#include <clocale>
#include <cstdlib>

#include "app/CWSignalCloser.h"
#include "app/CWVexoApp.h"
#include "platform/qt/QtDisplay.h"

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

int main(int argc, char** argv) {
    // Wayland lets no program read or set its windows' positions, which the settings recall and "Arrange
    // Windows" need: on a Wayland desktop with XWayland the application runs through xcb unless told
    // otherwise. Set before any thread starts, since other threads may read the environment.
    if (IsSet("WAYLAND_DISPLAY") && IsSet("DISPLAY") && !IsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    CWSignalCloser signalCloser;
    signalCloser.Start();  // before any other thread, so that only its thread takes the signals
    QApplication qtApp(argc, argv);
    // Qt sets the process locale from the environment; numbers in files are always written with a point.
    std::setlocale(LC_NUMERIC, "C");
    plat::QtDisplay display;
    plat::Display::Install(&display);
    int result = 0;
    {
        CWVexoApp theApp;
        theApp.SetOnEnded([&display] { display.Quit(); });
        if (!theApp.CreateThread())
            return 1;
        result = QApplication::exec();
        theApp.Join();
    }
    signalCloser.Stop();
    plat::Display::Install(nullptr);
    return result;
}
