/*
 * Builds fonts from the platform factory and narrows them by stretch until a set of texts fits a
 * width. The QFont is held as a shared pointer to const, so narrowing builds a new font and leaves
 * every copy of the old one as it was.
 */
#include "plotting/CWFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>

#include <algorithm>

#include "platform/qtgui/QtFonts.h"

namespace {

// The advance of the widest text; 0 for an empty list.
int Widest(const QFont& font, const std::vector<std::wstring>& texts) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const std::wstring& text : texts) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdWString(text)));
    }
    return widest;
}

}  // namespace

CWFont::CWFont(std::shared_ptr<const QFont> font) : font(std::move(font)) {}

CWFont CWFont::ByPixelHeight(const std::wstring& face, int cellHeight) {
    return CWFont(std::make_shared<const QFont>(plat::FontByPixelHeight(face, cellHeight)));
}

CWFont CWFont::NarrowedToFit(const std::vector<std::wstring>& texts, int width) const {
    // Measuring needs the font database, which only a GUI application has.
    QFont narrowed = *font;
    // Stretch goes from 100 down to 50 in at most 25 steps; at 52 the font is set to 50 and the
    // loop ends without measuring again, so the result can still be wider than width.
    for (int stretch = 100; qGuiApp != nullptr && stretch > 50 && Widest(narrowed, texts) > width;
         stretch -= 2) {
        narrowed.setStretch(stretch - 2);
    }
    return CWFont(std::make_shared<const QFont>(narrowed));
}
