// The rule by which a plot window fits the result texts it writes under its plot into the room there:
// neighbours in a row keep a visible gap, the texts move, then shrink, and a text with no room left gives
// way rather than be drawn over another. The spectrum window's measurement results and the waveform
// windows' power read-out follow it.
#pragma once

#include <QFont>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPaintDevice;
class QPainter;

// One result text: where its baseline starts (by alignment) and its colour.
struct CWPlotText {
    enum Align { Center, Left, Right };
    std::wstring text;
    int x = 0;
    int baseline = 0;
    Align align = Center;
    uint32_t rgb = 0;  // 0xRRGGBB
};

// The result texts as they fit: their places, the type they are drawn in, and whether the columns were
// spread over the free width of the rows instead of standing at their own places.
struct CWPlotTextLayout {
    std::vector<CWPlotText> texts;
    QFont font;
    bool spread = false;
};

class CWPlotTextFit {
public:
    // The smallest type the results are drawn in to make them fit: the smallest still read at a glance.
    static constexpr int kMinPixelSize = 9;

    // The least room between neighbouring texts of a row in this font, measured on the device (the
    // screen when null).
    static int TextGap(const QFont& font, QPaintDevice* device);

    // The first layout that fits: texts(pass) for pass 0, 1, ... each tried at its own places (a centred
    // text kept from starting left of left), then with its columns (texts sharing an x and an alignment)
    // spread over [minX, maxX], each in type from the font's size down to kMinPixelSize. A layout fits when
    // its columns lie within [minX, maxX] a gap apart and no text's cell (advance by ascent plus descent)
    // comes within the font's gap sideways of a box of keepClearOf, the cells of texts written there
    // before in the font. When none fits, no text: texts drawn over one another say nothing either.
    static CWPlotTextLayout FitTexts(const std::function<std::vector<CWPlotText>(int pass)>& texts,
                                     int passes, int left, int minX, int maxX, const QFont& font,
                                     QPaintDevice* device, const std::vector<QRect>& keepClearOf = {});

    // Draws the texts in the font. A centred text never starts left of minX, where texts left of the plot
    // (a notation) live, nor, where room allows, ends past maxX, the drawing's edge, where it would be cut.
    static void DrawTexts(QPainter* dc, const QFont& font, const std::vector<CWPlotText>& texts, int minX,
                          int maxX);
};
