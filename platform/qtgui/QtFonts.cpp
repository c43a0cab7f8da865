#include "platform/qtgui/QtFonts.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plat {

namespace {

constexpr int kDefaultCharacterHeight = 13;
// A cell height beyond this is taken as this: nothing on a screen or a page needs more.
constexpr int kMaxPixelHeight = 4096;

QFont BaseFont(const std::wstring& face, int weight) {
    QFont font(InstalledFace(face));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

QString InstalledFace(const std::wstring& face) {
    if (face == L"MS Shell Dlg" || face == L"MS Shell Dlg 2" || face == L"Microsoft Sans Serif") {
        return QStringLiteral("DejaVu Sans");
    }
    if (face == L"Consolas") {
        return QStringLiteral("DejaVu Sans Mono");
    }
    return QString::fromStdWString(face);
}

QFont FontByPointSize(const std::wstring& face, int points, int weight) {
    QFont font = BaseFont(face, weight);
    font.setPointSize(std::max(points, 1));
    return font;
}

QFont FontByPixelHeight(const std::wstring& face, int height, int weight) {
    QFont font = BaseFont(face, weight);
    if (height == 0) {
        font.setPixelSize(kDefaultCharacterHeight);
        return font;
    }
    const int wanted = std::min(std::abs(height), kMaxPixelHeight);
    font.setPixelSize(wanted);
    if (height < 0) {
        return font;
    }
    if (qGuiApp == nullptr) {
        // No font database without a GUI application: take the mapped faces' design proportions
        // (ascent plus descent 2384 units to the em's 2048).
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted * 2048.0 / 2384.0))));
        return font;
    }
    // The cell is taller than the em: shrink the em until ascent plus descent fit the cell.
    for (int size = wanted; size > 1; size--) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= wanted) {
            break;
        }
    }
    return font;
}

}  // namespace plat
