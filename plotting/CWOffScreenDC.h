// An off-screen 32-bit drawing surface: a window draws into it in its own thread, with QPainter or, when
// the window holds no Qt type, through the surface's own text and image calls; the finished image is
// handed to the display (or blitted into another painter), so a repaint never waits for a redraw. The
// pixels live in a plat::PixelBuffer, so the display gets them without a copy.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/PixelBuffer.h"

class CWFont;
class QPainter;

class CWOffScreenDC {
public:
    CWOffScreenDC() = default;
    ~CWOffScreenDC();
    CWOffScreenDC(const CWOffScreenDC&) = delete;
    CWOffScreenDC& operator=(const CWOffScreenDC&) = delete;

    // Makes the surface and clears it to the window colour. "Invalid width." / "Invalid number of rows.".
    void Initialize(int width, int height);
    // Nothing for the current size; otherwise a new cleared surface under the same painter (whose state
    // starts afresh). "Invalid width." / "Invalid height."; the surface is unchanged when a check fails.
    void SetSize(int width, int height);
    // Fills the surface with the window colour (white).
    void ClearToWindowColor();
    // Fills the surface with a CWColors colour; "Invalid color." for a bad index.
    void Clear(int colorIndex);
    // Copies the surface from its origin to (x, y) of the target, w wide and h high (0: the surface's
    // width or height); nothing for a null target or an empty surface.
    void Blit(QPainter* target, int x, int y, int w, int h) const;

    // Text needs the font database, which only a GUI application has: in a program without one, text
    // draws nothing and measures 0.
    // The text in the font and a CWColors colour, unantialiased on a transparent background, starting at
    // x on the baseline; the painter's state is kept. "Invalid color." for a bad index.
    void DrawText(int x, int baseline, const std::wstring& text, const CWFont& font, int colorIndex);
    // The advance of the text in the font on this surface.
    int GetTextWidth(const std::wstring& text, const CWFont& font) const;
    // The font's ascent on this surface.
    int GetAscent(const CWFont& font) const;
    // The image laid over the surface with its top left at (x, y), blended by its alpha.
    void DrawImage(const plat::PixelBuffer& image, int x, int y);
    // Writes the surface as CWImageFile's SaveImage does: the format by the path's extension; false when
    // that fails.
    bool SaveImageFile(const std::wstring& path) const;

    // The painter that draws on the surface; null before Initialize.
    QPainter* GetDC() { return dc; }
    // A copy of the surface as it is now, to save or to put on the clipboard.
    QImage GetImage() const;
    // The surface as it is now, for Display::PostImage, without a copy. The handed-out pixels are never
    // written again: the painter goes on, with its state, on a buffer of its own holding the same
    // pixels. Call it between drawings, not inside a save()/restore() pair. Null before Initialize.
    plat::SharedImage ShareImage();
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    static QColor GetWindowColor();

private:
    // Points the painter at a new buffer; keeps the painter's state when asked to.
    void Attach(std::shared_ptr<plat::PixelBuffer> next, bool keepState);
    // The font's metrics on this surface (on the screen before Initialize).
    QFontMetrics Metrics(const CWFont& font) const;

    int width = 0;
    int height = 0;
    std::shared_ptr<plat::PixelBuffer> buffer;  // the pixels the painter draws on
    // The last two handed out: the display lets go of the older one when it gets the newer, so one
    // is usually free for the next hand-out.
    std::vector<std::shared_ptr<plat::PixelBuffer>> handedOut;
    QImage* bitmap = nullptr;  // owned, over buffer's pixels
    QPainter* dc = nullptr;    // owned, active on bitmap
};
