#include "platform/qt/QtValueWindow.h"

#include <QPainter>

#include "platform/qtgui/QtFonts.h"

namespace plat {

QtValueWindow::QtValueWindow(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(FontByPointSize(L"MS Shell Dlg", 7));
    hide();
}

void QtValueWindow::SetLines(const QString& line1, const QString& line2) {
    if (line1 == m_line1 && line2 == m_line2)
        return;
    m_line1 = line1;
    m_line2 = line2;
    update();
}

void QtValueWindow::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);  // the system window colour of the owner's drawing
        painter.setPen(Qt::black);
        painter.setFont(font());
        int ascent = QFontMetrics(font()).ascent();
        // The lines' tops at 4 and at ascent + 7, as the text cells of the two lines are placed.
        painter.drawText(QPoint(10, 4 + ascent), m_line1);
        painter.drawText(QPoint(10, ascent + 7 + ascent), m_line2);
    }
    QFrame::paintEvent(event);  // the frame over the fill
}

}  // namespace plat
