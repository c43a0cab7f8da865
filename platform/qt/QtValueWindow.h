// The value read-out of a plot window: a small child with a thin dialog frame above the image, two
// lines of text on the system window colour. Mouse input passes through it to the plot.
#pragma once

#include <QFrame>
#include <QString>

namespace plat {

class QtValueWindow : public QFrame {
public:
    static constexpr int kWidth = 185;
    static constexpr int kHeight = 43;

    explicit QtValueWindow(QWidget* parent);
    void SetLines(const QString& line1, const QString& line2);
    QString Line(int index) const { return index == 0 ? m_line1 : m_line2; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_line1;
    QString m_line2;
};

}  // namespace plat
