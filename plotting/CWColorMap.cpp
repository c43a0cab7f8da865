/*
 * Builds colour tables of kColorMapSize packed pixels from small sets of control points. They are
 * handed out as a stored array, as a vertical colour bar, or as an indexed image's palette.
 * FillColorTable is the one place a type becomes colours: grayscale ramps each channel with the
 * index, and the other types interpolate linearly between evenly spaced control points. A
 * CWColorMap keeps one array, allocated on first use and refilled in place by SetType, while
 * MakeColorScale and MakeIndexedImage build their own table on the stack on each call.
 */
#include "plotting/CWColorMap.h"

#include "core/CKError.h"

#include <cmath>
#include <new>

namespace {

struct ControlPoint {
    int red;
    int green;
    int blue;
};

struct MapTable {
    int spacing;  // values between control points
    int count;    // control points, the first at value 0
    ControlPoint points[9];
};

// Types 0, 2 to 5; grayscale needs no table.
const MapTable kRainbow = {32,
                           9,
                           {{0, 0, 0},
                            {85, 0, 170},
                            {0, 0, 255},
                            {0, 220, 220},
                            {0, 255, 0},
                            {255, 255, 0},
                            {255, 180, 0},
                            {255, 0, 0},
                            {255, 255, 255}}};
const MapTable kHot = {
    51, 6, {{0, 0, 0}, {127, 0, 0}, {255, 0, 0}, {255, 127, 0}, {255, 255, 0}, {255, 255, 255}}};
const MapTable kCool = {64, 5, {{0, 0, 0}, {64, 0, 128}, {0, 0, 255}, {0, 255, 255}, {255, 255, 255}}};
const MapTable kJetWhite = {
    42,
    7,
    {{0, 0, 255}, {0, 220, 220}, {0, 255, 0}, {255, 255, 0}, {255, 180, 0}, {255, 0, 0}, {255, 255, 255}}};
const MapTable kJet = {
    51, 6, {{0, 0, 255}, {0, 220, 220}, {0, 255, 0}, {255, 255, 0}, {255, 180, 0}, {255, 0, 0}}};

// Finds the segment by integer division and blends its two ends with integer arithmetic,
// truncating each channel toward zero. Example with kHot (spacing 51, 6 points): v 100 gives k 1
// and f 49, that is 49/51 of the way from point 1 to point 2. v 255 gives k 5, past the last
// segment, so the last point is returned unchanged.
std::uint32_t Interpolate(const MapTable& table, int v) {
    int k = v / table.spacing;
    if (k >= table.count - 1) {
        const ControlPoint& last = table.points[table.count - 1];
        return MakeRGBQuad(last.red, last.green, last.blue);
    }
    int f = v - k * table.spacing;
    const ControlPoint& a = table.points[k];
    const ControlPoint& b = table.points[k + 1];
    int s = table.spacing;
    return MakeRGBQuad(a.red + (b.red - a.red) * f / s, a.green + (b.green - a.green) * f / s,
                       a.blue + (b.blue - a.blue) * f / s);
}

}  // namespace

CWColorMap::~CWColorMap() {
    delete[] colors;
}

bool CWColorMap::FillColorTable(int type, std::uint32_t* table) {
    const MapTable* map = nullptr;
    switch (type) {
        case kColorMapRainbow:
            map = &kRainbow;
            break;
        case kColorMapGrayscale:
            break;
        case kColorMapHot:
            map = &kHot;
            break;
        case kColorMapCool:
            map = &kCool;
            break;
        case kColorMapJetWhite:
            map = &kJetWhite;
            break;
        case kColorMapJet:
            map = &kJet;
            break;
        default:
            // An unknown type writes nothing and returns false; the callers below turn that into
            // an error.
            return false;
    }
    for (int v = 0; v < kColorMapSize; v++) {
        if (map == nullptr) {
            table[v] = MakeRGBQuad(v, v, v);
        } else if (v == 0 && (type == kColorMapJetWhite || type == kColorMapJet)) {
            table[v] = MakeRGBQuad(0, 0, 0);
        } else {
            table[v] = Interpolate(*map, v);
        }
    }
    return true;
}

void CWColorMap::SetType(int type) {
    try {
        if (type < 0 || type >= kNumColorMapTypes) {
            throw new CKError("Invalid type of color map.");
        }
        this->type = type;
        // The type is stored before the array is built, so a failed first allocation leaves the
        // new type stored with no array.
        CreateColorArray();
    } catch (CKError* e) {
        e->AddToCallStack("CWColorMap::SetType");
        throw;
    }
}

void CWColorMap::CreateColorArray() {
    try {
        if (type < 0 || type >= kNumColorMapTypes) {
            throw new CKError("Invalid type of color map.");
        }
        if (colors == nullptr) {
            // Allocated only once; later calls refill the same array.
            colors = new (std::nothrow) std::uint32_t[kColorMapSize];
            if (colors == nullptr) {
                throw new CKError(kErrorAllocation);
            }
        }
        FillColorTable(type, colors);
    } catch (CKError* e) {
        e->AddToCallStack("CWColorMap::CreateColorArray");
        throw;
    }
}

QImage CWColorMap::MakeColorScale(int width, int height) const {
    try {
        if (width <= 0 || height <= 0) {
            throw new CKError("Invalid bitmap size.");
        }
        std::uint32_t table[kColorMapSize];
        if (!FillColorTable(type, table)) {
            throw new CKError("Invalid type of color map.");
        }
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull()) {
            throw new CKError(kErrorAllocation);
        }
        for (int i = 0; i < height; i++) {
            int index = 0;
            if (height > 1) {
                // Spreads the bar's rows over the whole table. With height 3, rows 0, 1 and 2 take
                // entries 0, 128 (127.5 rounded away from zero) and 255; a height of 1 takes entry
                // 0 only.
                index = static_cast<int>(
                    std::lround(static_cast<float>(i) * 255.0f / static_cast<float>(height - 1)));
            }
            // Bar row 0 is the bottom; image rows run top-down.
            auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(height - 1 - i));
            // The top byte is set to 0xFF, as Format_RGB32 expects.
            std::uint32_t pixel = table[index] | 0xFF000000u;
            for (int x = 0; x < width; x++) {
                line[x] = pixel;
            }
        }
        return image;
    } catch (CKError* e) {
        e->AddToCallStack("CWColorMap::MakeColorScale");
        throw;
    }
}

// Takes height before width, unlike MakeColorScale.
QImage CWColorMap::MakeIndexedImage(int height, int width, int type) {
    try {
        if (width <= 0 || height <= 0) {
            throw new CKError("Invalid image size.");
        }
        std::uint32_t table[kColorMapSize];
        if (!FillColorTable(type, table)) {
            throw new CKError("Invalid color map type.");
        }
        QImage image(width, height, QImage::Format_Indexed8);
        if (image.isNull()) {
            throw new CKError(kErrorAllocation);
        }
        QList<QRgb> colorTable(kColorMapSize);
        for (int i = 0; i < kColorMapSize; i++) {
            colorTable[i] = table[i] | 0xFF000000u;
        }
        image.setColorTable(colorTable);
        // The image is returned with every pixel at palette index 0.
        image.fill(0);
        return image;
    } catch (CKError* e) {
        e->AddToCallStack("CWColorMap::MakeIndexedImage");
        throw;
    }
}
