// The process entry: the Qt GUI thread becomes the display server and the application runs on its own
// thread, which ends the display server when its loop ends.
#include <QApplication>

#include <clocale>

#include "app/CWVexoApp.h"
#include "platform/qt/QtDisplay.h"

int main(int argc, char** argv) {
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
    plat::Display::Install(nullptr);
    return result;
}
