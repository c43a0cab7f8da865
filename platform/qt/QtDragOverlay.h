// The drag feedback of a frame: a transparent layer over the image that inverts the pixels of the
// rectangle's edges or of the band, so it shows on any colour and never enters the image itself.
#pragma once

#include <QWidget>
#include <optional>

#include "platform/Display.h"

namespace plat {

class QtDragOverlay : public QWidget {
public:
    explicit QtDragOverlay(QWidget* parent);

    void Begin(const DragFeedback& feedback);
    void End();
    // The mouse in client coordinates, clamped into the feedback's area.
    void MouseAt(const QPoint& point);
    bool Active() const { return m_feedback.has_value(); }
    // The feedback's bounding rectangle in client coordinates (empty when none), as the owner computes
    // it from the same moves.
    QRect Extent() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<DragFeedback> m_feedback;
    QPoint m_mouse;
};

}  // namespace plat
