// Writes a screenshot of the display server's windows to look at: the main window with a plot frame,
// its toolbar, an image, the value read-out and a drag rectangle, and a dialog with every control
// kind. Run under Xvfb (QT_QPA_PLATFORM=xcb): the screen is grabbed. Offscreen the windows are
// composed from their own images. Usage: QtScreenshot out.png
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "platform/qt/QtChildFrame.h"
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtDisplay.h"
#include "resources/Icons.h"
#include "resources/MainMenu.h"
#include "resources/PlotCommands.h"
#include "tests/support/AllKindsTemplate.h"

using namespace plat;

namespace {

// Fixed window handles passed to the display when each window is made; Compose and the timer
// callbacks look the widgets up again by these same handles.
constexpr HWND kMain = 1;
constexpr HWND kPlot = 2;
constexpr HWND kDialog = 3;

// A plot-like picture: axes, a grid and a trace, drawn as an owner draws its image.
SharedImage PlotImage(int width, int height) {
    // The buffer starts all white, and the QImage paints straight into its memory using the
    // buffer's own stride, so the returned buffer already holds the drawing.
    auto buffer = std::make_shared<PixelBuffer>(width, height, 0xFFFFFFFFu);
    QImage image(reinterpret_cast<uchar*>(buffer->Bits()), width, height, buffer->Stride(),
                 QImage::Format_RGB32);
    QPainter painter(&image);
    // Margins of 50 left, 20 top, 20 right and 40 bottom leave room for the labels; a
    // 600-pixel-wide image gives a 530-pixel frame.
    QRect plot(50, 20, width - 70, height - 60);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    // Nine inner lines each way split the frame into tenths; with a width of 530 the first
    // vertical line is at 50 + 53 = 103.
    for (int i = 1; i < 10; ++i) {
        painter.drawLine(plot.left() + i * plot.width() / 10, plot.top(), plot.left() + i * plot.width() / 10,
                         plot.bottom());
        painter.drawLine(plot.left(), plot.top() + i * plot.height() / 10, plot.right(),
                         plot.top() + i * plot.height() / 10);
    }
    painter.setPen(Qt::black);
    painter.drawRect(plot);
    painter.setPen(QPen(Qt::blue, 1));
    QPoint last;
    for (int x = 0; x < plot.width(); ++x) {
        // t runs from 0 to just under 1 across the frame; y is a bell peak of 0.8 centred at t =
        // 0.4 plus a ripple of 0.05, and it is flipped onto screen rows 10 pixels above the bottom
        // edge.
        double t = x / double(plot.width());
        double y = std::exp(-std::pow((t - 0.4) * 12, 2)) * 0.8 + 0.05 * std::sin(t * 90);
        QPoint p(plot.left() + x, plot.bottom() - int(y * plot.height()) - 10);
        // The first point only seeds last; each later point is joined to the one before it.
        if (x > 0)
            painter.drawLine(last, p);
        last = p;
    }
    painter.drawText(plot.left(), plot.bottom() + 20, QStringLiteral("0 m"));
    painter.drawText(plot.right() - 30, plot.bottom() + 20, QStringLiteral("150 m"));
    return buffer;
}

void Compose(QtDisplay& display, const QString& path) {
    QImage shot;
    QScreen* screen = QGuiApplication::primaryScreen();
    // A real screen grab is taken only under xcb with a screen; otherwise a 1280x800 canvas gets a
    // background colour and each window's own grab at its position.
    if (QGuiApplication::platformName() == "xcb" && screen) {
        shot = screen->grabWindow(0).toImage();
    } else {
        QWidget* main = display.WidgetOf(kMain);
        QWidget* dialog = display.WidgetOf(kDialog);
        shot = QImage(1280, 800, QImage::Format_RGB32);
        shot.fill(QColor(0x30, 0x50, 0x70));
        QPainter painter(&shot);
        // The main window is painted first, so the dialog covers it where the two overlap.
        painter.drawPixmap(main->geometry().topLeft(), main->grab());
        painter.drawPixmap(dialog->geometry().topLeft(), dialog->grab());
    }
    shot.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    // The application object has to exist before the display creates any widget.
    QApplication app(argc, argv);
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshot.png");
    QtDisplay display;
    // Installed for the whole run and removed with nullptr after exec returns, while display is
    // still alive.
    plat::Display::Install(&display);
    auto owner = std::make_shared<MessageQueue>();

    FrameDesc main;
    main.title = L"Ambrel Vexo";
    main.rect = RECT{0, 0, 820, 620};
    main.menu = res::MainMenu();
    main.toolbar = res::MainToolbar();
    main.statusPanes = 3;
    main.statusPaneEdges = {500, 660, -1};
    main.icon = res::kIconApplication;
    display.CreateFrame(kMain, owner, main);
    display.SetStatusText(kMain, 0, L"Ready");
    display.SetStatusText(kMain, 1, L"LFM");

    FrameDesc plot;
    plot.title = L"Range Plot";
    plot.parent = kMain;
    // A 600x450 child frame sits 6 pixels below the main frame's toolbar.
    plot.rect = RECT{10, FrameMetrics::kToolbarThickness + 6, 610, FrameMetrics::kToolbarThickness + 456};
    plot.toolbar = res::PlotToolbar208();
    plot.icon = res::kIconApplication;
    plot.visible = true;
    display.CreateFrame(kPlot, owner, plot);
    display.CheckToolbarButton(kPlot, plot.toolbar.front().id, true);
    RECT free{0, 0, 0, 0};
    int toolbar = 0;
    {
        FrameLayout layout;
        layout.toolbar = true;
        free = FrameMetrics::FreeClientRect(plot.rect, layout);
        toolbar = FrameMetrics::LeftToolbarWidth(layout);
    }
    display.PostImage(kPlot, PlotImage(RectWidth(free), RectHeight(free)), POINT{toolbar, 0});
    display.ShowValueWindow(kPlot, POINT{toolbar + 330, 40}, L"Range: 61.2 m", L"Level: -37.5 dB");
    DragFeedback drag;
    drag.anchor = POINT{toolbar + 120, 120};
    // The drag area matches the frame drawn by PlotImage: 50 in from the image's left edge, 20
    // from its top, and 40 up from its bottom.
    drag.area = RECT{toolbar + 50, 20, free.right, RectHeight(free) - 40};
    display.BeginDragFeedback(kPlot, drag);

    // Made non-modal over the main frame, filled in, and only then shown.
    display.CreateDialog(kDialog, owner, test::AllKindsTemplate(), kMain, false);
    display.SetListItems(kDialog, test::kAllList, {L"one", L"two", L"three"});
    display.SetListItems(kDialog, test::kAllDropList, {L"red", L"green", L"blue"});
    display.SetItemSelection(kDialog, test::kAllDropList, 1);
    display.SetItemText(kDialog, test::kAllUnits, L"kHz");
    display.SetItemAddress(kDialog, test::kAllAddress, 0xC0A80001u, 0xF);
    display.SetItemCheck(kDialog, test::kAllCheck, 1);
    display.SetItemCheck(kDialog, test::kAllRadioA2, 1);
    display.ShowWindow(kDialog, true);

    // After 300 ms the dialog is moved to the screen's right edge, 8 pixels in. A move with the
    // left button held is then sent to the plot's client area, stretching the drag rectangle from
    // its anchor to this point.
    QTimer::singleShot(300, [&] {
        if (QWidget* dialog = display.WidgetOf(kDialog))
            dialog->move(
                QGuiApplication::primaryScreen()->geometry().width() - dialog->frameGeometry().width() - 8,
                40);
        // The user drags: the rectangle follows the mouse.
        if (auto* frame = dynamic_cast<QtChildFrame*>(display.WidgetOf(kPlot))) {
            QtClientArea* client = frame->Client();
            QPointF at(toolbar + 260, 260);
            // The event's own button is NoButton because it is a move; LeftButton is given as
            // held.
            QMouseEvent move(QEvent::MouseMove, at, client->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(client, &move);
        }
    });
    // Runs after the 300 ms changes have been processed, so the picture includes them; exit(0)
    // ends exec.
    QTimer::singleShot(900, [&] {
        Compose(display, path);
        QCoreApplication::exit(0);
    });
    int result = app.exec();
    plat::Display::Install(nullptr);
    return result;
}
