// Checks the clipboard from outside the process, as another program reads it: under Xvfb, xclip lists
// image/png after "set image", reads the image back, and reads the text after "set text". The event
// loop keeps running meanwhile, since the clipboard's owner answers the reader. Exit code 0: all read
// as set; 77: no xclip or no X display (skipped).
#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "platform/qt/QtDisplay.h"

using namespace plat;

namespace {

// Runs xclip without waiting on it, then hands its output on.
void ReadClipboard(const QStringList& arguments, std::function<void(const QByteArray&)> then) {
    auto* process = new QProcess;
    QObject::connect(process, &QProcess::finished, process, [process, then] {
        then(process->readAllStandardOutput());
        process->deleteLater();
    });
    process->start(QStringLiteral("xclip"), QStringList{"-selection", "clipboard", "-o"} + arguments);
}

int g_result = 1;

void Finish(int result, const char* what) {
    std::fprintf(stderr, "%s\n", what);
    g_result = result;
    QCoreApplication::exit(result);
}

}  // namespace

int main(int argc, char** argv) {
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty() ||
        qEnvironmentVariableIsEmpty("DISPLAY"))
        return 77;
    qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
    QApplication app(argc, argv);
    QtDisplay display;
    auto image = std::make_shared<PixelBuffer>(4, 3, 0xFF102030u);
    image->Bits()[5] = 0xFFFF0000u;
    const QString text = QString::fromStdWString(L"Abstand \u00e4 \u03bb = 3 cm");
    display.SetClipboardImage(image);
    QTimer::singleShot(200, [&] {
        ReadClipboard({"-t", "TARGETS"}, [&](const QByteArray& targets) {
            if (!targets.contains("image/png"))
                return Finish(1, "image/png is not offered");
            ReadClipboard({"-t", "image/png"}, [&](const QByteArray& png) {
                QImage read = QImage::fromData(png, "PNG");
                if (read.size() != QSize(4, 3) || (read.pixel(1, 1) & 0xFFFFFFu) != 0xFF0000u)
                    return Finish(1, "the PNG read back differs");
                display.SetClipboardText(text.toStdWString());
                QTimer::singleShot(200, [&] {
                    ReadClipboard({}, [&](const QByteArray& utf8) {
                        if (QString::fromUtf8(utf8) != text)
                            return Finish(1, "the text read back differs");
                        Finish(0, "clipboard read from outside as set");
                    });
                });
            });
        });
    });
    QTimer::singleShot(20000, [] { Finish(1, "no answer from xclip"); });
    app.exec();
    return g_result;
}
