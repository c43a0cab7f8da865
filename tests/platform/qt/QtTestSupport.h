// Helpers of the Qt display server's tests: the test's main thread is the GUI thread and pumps Qt
// events; owners that are only queues collect what the GUI told them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/QtDisplay.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/qt/QtWaitSupport.h"

namespace guitest {

// An owner that is only a queue: what the GUI posted to it is collected in order.
struct Inbox {
    std::shared_ptr<plat::MessageQueue> queue = std::make_shared<plat::MessageQueue>();
    std::vector<plat::Msg> got;

    void Drain() {
        plat::Msg msg;
        while (queue->Take(msg))
            got.push_back(msg);
    }
    const plat::Msg* Find(uint32_t message, plat::WPARAM wParam) {
        Drain();
        for (const plat::Msg& m : got)
            if (m.message == message && m.wParam == wParam)
                return &m;
        return nullptr;
    }
    const plat::Msg* Last(uint32_t message, plat::HWND hwnd) {
        Drain();
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->message == message && it->hwnd == hwnd)
                return &*it;
        return nullptr;
    }
    int Count(uint32_t message, plat::WPARAM wParam) {
        Find(message, wParam);
        int n = 0;
        for (const plat::Msg& m : got)
            n += m.message == message && m.wParam == wParam;
        return n;
    }
    const plat::Msg* WaitFor(uint32_t message, plat::WPARAM wParam) {
        test::PumpQtUntil([&] { return Find(message, wParam) != nullptr; });
        return Find(message, wParam);
    }
    // Waits for a message of the window that satisfies the test, and returns the last such.
    const plat::Msg* WaitLast(uint32_t message, plat::HWND hwnd,
                              const std::function<bool(const plat::Msg&)>& test) {
        const plat::Msg* found = nullptr;
        test::PumpQtUntil([&] {
            found = Last(message, hwnd);
            return found && test(*found);
        });
        return found && test(*found) ? found : nullptr;
    }
    void Clear() {
        Drain();
        got.clear();
    }
};

// A user's click: press and release at a point of the widget (its middle by default), through the
// application's filters.
inline void Click(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton) {
    if (at == QPoint(-1, -1))
        at = QPoint(widget->width() / 2, widget->height() / 2);
    QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// The first visible window of a kind, top-level windows first; or null.
template <class T>
T* OpenWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(widget); found && found->isVisible())
            return found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = dynamic_cast<T*>(widget); found && found->isVisible() && found->isWindow())
            return found;
    return nullptr;
}

// Points the print dialog's printer at a PDF file, as the user does in its file field; false when this
// print dialog has no file output.
inline bool PrintToPdf(QPrintDialog* dialog, const QString& pdf) {
    auto* fileName = dialog->findChild<QLineEdit*>("filename");
    if (!fileName)
        return false;
    fileName->setText(pdf);
    dialog->printer()->setOutputFileName(pdf);
    return true;
}

// Whether poppler's tools that read PDF files back are installed.
inline bool HasPoppler() {
    return !QStandardPaths::findExecutable("pdfinfo").isEmpty() &&
           !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

// What poppler says of a PDF file ("Title:", "Pages:", ...); empty when pdfinfo is missing.
inline QString PdfInfo(const QString& pdf) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        return QString();
    QProcess process;
    process.start("pdfinfo", {pdf});
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first page of a PDF file rendered by poppler at the resolution; null when pdftoppm is missing.
inline QImage PdfPage(const QString& pdf, int dpi) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        return QImage();
    const QString stem = pdf + "-page";
    QProcess process;
    process.start("pdftoppm",
                  {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", pdf, stem});
    process.waitForFinished(20000);
    return QImage(stem + ".png");
}

// The bounding box of the pixels that are not white.
inline QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The application (offscreen unless the environment names a platform) and a display server per test.
class QtDisplayFixture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "QtDisplayTest";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            app = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    void SetUp() override {
        display = std::make_unique<plat::QtDisplay>();
        plat::Display::Install(display.get());
    }
    void TearDown() override {
        display.reset();
        EXPECT_EQ(plat::Display::Get(), nullptr);
    }

    // Prints a page that holds one filled rectangle, recorded and sent from an owner thread of its own as a
    // window does; the answer goes to the owner's queue.
    void PrintFilledRect(uint64_t requestId, const std::shared_ptr<plat::MessageQueue>& owner,
                         uint64_t printer, const std::wstring& document, const QRect& rect,
                         const QColor& color) {
        std::thread drawer([&] {
            auto picture = std::make_shared<QPicture>();
            QPainter painter(picture.get());
            painter.fillRect(rect, color);
            painter.end();
            display->PrintPage(requestId, owner, printer, document, picture);
        });
        test::JoinWithin(drawer, "the thread that draws the printed page");
    }

    static inline QApplication* app = nullptr;
    std::unique_ptr<plat::QtDisplay> display;
};

}  // namespace guitest
