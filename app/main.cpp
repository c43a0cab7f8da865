// The process entry: the Qt GUI thread becomes the display server and the application runs on its own
// thread, which ends the display server when its loop ends. SIGTERM and SIGINT close the main window, so
// a logout, Ctrl-C and a test end the application as File > "Exit" does.
#include <QApplication>

#include <clocale>

#include "app/CKLargeBlocks.h"
#include "app/CWSignalCloser.h"
#include "app/CWVexoApp.h"
#include "platform/qt/QtDisplay.h"
#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
    // Before anything is allocated in earnest and before any thread starts: the memory of a long capture
    // goes back to the system when the capture ends, instead of staying with the process.
    ReturnLargeBlocksWhenFreed();
    // The settings recall and "Arrange Windows" place windows, which Wayland does not let a program do.
    // Before any thread starts, since other threads may read the environment.
    plat::PrepareQtPlatform();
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
