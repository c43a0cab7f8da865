// A font of the one font factory, for windows that draw through CWOffScreenDC and hold no Qt type of
// their own. Copies share the font, which never changes once made.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QFont;

class CWFont {
public:
    // By its cell height in pixels (ascent plus descent), in the installed face standing for face.
    static CWFont ByPixelHeight(const std::wstring& face, int cellHeight);

    // This font narrowed in steps of 2% of its width, down to half, until none of the texts is wider
    // than width pixels on the screen; this font as it is where no font database can measure it.
    CWFont NarrowedToFit(const std::vector<std::wstring>& texts, int width) const;

    // For the drawing layer.
    const QFont& GetQFont() const { return *font; }

private:
    explicit CWFont(std::shared_ptr<const QFont> font);

    std::shared_ptr<const QFont> font;
};
