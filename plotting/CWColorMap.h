// Colour maps of the image windows: a value 0..255 becomes a colour through one of six fixed maps,
// piecewise linear between control points. Colours are 32-bit in the RGBQUAD layout: blue in bits 0-7,
// green 8-15, red 16-23, 0 in bits 24-31.
#pragma once

#include <QImage>

#include <cstdint>

enum CWColorMapType {
    kColorMapRainbow = 0,
    kColorMapGrayscale = 1,
    kColorMapHot = 2,
    kColorMapCool = 3,
    kColorMapJetWhite = 4,
    kColorMapJet = 5,
};

constexpr int kNumColorMapTypes = 6;
constexpr int kColorMapSize = 256;

constexpr std::uint32_t MakeRGBQuad(int red, int green, int blue) {
    return static_cast<std::uint32_t>(blue & 0xFF) | (static_cast<std::uint32_t>(green & 0xFF) << 8) |
           (static_cast<std::uint32_t>(red & 0xFF) << 16);
}

class CWColorMap {
public:
    CWColorMap() = default;
    ~CWColorMap();
    CWColorMap(const CWColorMap&) = delete;
    CWColorMap& operator=(const CWColorMap&) = delete;

    // "Invalid type of color map." for a type outside 0..5; otherwise stores it and makes the colours.
    void SetType(int type);
    int GetType() const { return type; }
    // Fills the 256 colours for the current type (allocated on first use).
    void CreateColorArray();
    // The 256 colours; null until CreateColorArray has run.
    const std::uint32_t* GetColors() const { return colors; }

    // A vertical colour bar of the current type, width x height, value 0 in the bottom row and 255 in the
    // top row (Format_RGB32). A height of 1 gives value 0. "Invalid bitmap size." for a side <= 0.
    QImage MakeColorScale(int width, int height) const;

    // An 8-bit palette image of width x height, all pixels 0, whose colour table is the map of the type.
    // "Invalid image size." for a side <= 0; "Invalid color map type." for a type outside 0..5.
    static QImage MakeIndexedImage(int height, int width, int type);

    // The 256 colours of a type into table; false (table untouched) for a type outside 0..5.
    static bool FillColorTable(int type, std::uint32_t* table);

private:
    int type = 0;
    std::uint32_t* colors = nullptr;  // owned, kColorMapSize entries
};
