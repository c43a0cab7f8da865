// A paint device that keeps the texts drawn on it instead of their pixels: each text with the box its
// ink takes in device coordinates (the glyphs' tight bounds), which is what a reader of the picture sees
// of it. Whether texts overlap or are cut by a window's edge is read from these boxes.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <memory>
#include <vector>

namespace plottest {

struct DrawnText {
    QString text;
    QRectF box;
    QFont font;  // the font it was drawn in
};

class TextRecorder : public QPaintDevice {
public:
    TextRecorder(int width, int height) : width(width), height(height), engine(new Engine(this)) {}
    ~TextRecorder() override = default;
    QPaintEngine* paintEngine() const override { return engine.get(); }

    // The texts whose boxes reach into the rows from top to bottom, in drawing order.
    std::vector<DrawnText> TextsBetween(double top, double bottom) const {
        std::vector<DrawnText> result;
        for (const DrawnText& t : texts)
            if (t.box.bottom() >= top && t.box.top() <= bottom)
                result.push_back(t);
        return result;
    }

    std::vector<DrawnText> texts;
    const int width;
    const int height;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return width;
            case PdmHeight:
                return height;
            case PdmWidthMM:
                return width * 254 / 960;
            case PdmHeightMM:
                return height * 254 / 960;
            case PdmNumColors:
                return 1 << 24;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* device) : QPaintEngine(QPaintEngine::AllFeatures), device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyTransform)
                transform = state.transform();
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QFontMetricsF metrics(item.font(), device);
            const QRectF ink = metrics.tightBoundingRect(item.text()).translated(p);
            device->texts.push_back({item.text(), transform.mapRect(ink), item.font()});
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPoints(const QPointF*, int) override {}
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder* device;
        QTransform transform;
    };

    std::unique_ptr<Engine> engine;
};

// Whether two boxes share more than a sliver (antialiasing-free text has no soft edges to forgive).
inline bool Overlap(const QRectF& a, const QRectF& b) {
    return a.intersected(b).width() > 0.5 && a.intersected(b).height() > 0.5;
}

}  // namespace plottest
