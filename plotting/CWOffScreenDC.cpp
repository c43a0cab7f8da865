/*
 * Implements the surface. Initialize and SetSize allocate a PixelBuffer, and Attach wraps it in a
 * QImage and restarts the painter on that image; all drawing goes through that painter. ShareImage
 * hands the current buffer to the display and moves the painter, state and pixels included, onto a
 * recycled or new buffer, so handed-out pixels are never drawn on again. handedOut holds the last
 * two buffers handed out; one whose use count has fallen to 1 is held only here and is reused.
 * Errors are thrown as heap CKError pointers, with each method adding its name to the call stack
 * on the way out.
 */
#include "plotting/CWOffScreenDC.h"

#include "core/CKError.h"
#include "plotting/CWColors.h"
#include "plotting/CWFont.h"
#include "plotting/CWImageFile.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// A buffer of the size; code 1 when its pixels cannot be had.
std::shared_ptr<plat::PixelBuffer> MakeBuffer(int width, int height) {
    // bad_alloc is turned into a CKError pointer, the only error form the callers catch.
    try {
        return std::make_shared<plat::PixelBuffer>(width, height);
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation);
    }
}

// qGuiApp is null unless a QGuiApplication exists, and the text calls check this before touching
// fonts.
bool CanDrawText() {
    return qGuiApp != nullptr;
}

// The state a painter loses when it ends.
struct PainterState {
    // Captures every setting that ApplyTo restores, because end() followed by begin() on a new
    // device resets the painter to its defaults.
    explicit PainterState(const QPainter& dc)
        : pen(dc.pen()),
          brush(dc.brush()),
          background(dc.background()),
          font(dc.font()),
          transform(dc.worldTransform()),
          clip(dc.clipRegion()),
          clipping(dc.hasClipping()),
          backgroundMode(dc.backgroundMode()),
          composition(dc.compositionMode()),
          hints(dc.renderHints()),
          brushOrigin(dc.brushOrigin()),
          opacity(dc.opacity()) {}

    void ApplyTo(QPainter& dc) const {
        dc.setPen(pen);
        dc.setBrush(brush);
        dc.setBackground(background);
        dc.setFont(font);
        dc.setBackgroundMode(backgroundMode);
        dc.setCompositionMode(composition);
        dc.setRenderHints(hints);
        dc.setBrushOrigin(brushOrigin);
        dc.setOpacity(opacity);
        // The clip region is in device coordinates: set it before the transform.
        if (clipping) {
            dc.setClipRegion(clip);
        }
        dc.setWorldTransform(transform);
    }

    QPen pen;
    QBrush brush;
    QBrush background;
    QFont font;
    QTransform transform;
    QRegion clip;
    bool clipping;
    Qt::BGMode backgroundMode;
    QPainter::CompositionMode composition;
    QPainter::RenderHints hints;
    QPointF brushOrigin;
    qreal opacity;
};

}  // namespace

// The painter is ended and deleted before the image it paints on is freed.
CWOffScreenDC::~CWOffScreenDC() {
    if (dc != nullptr) {
        dc->end();
    }
    delete dc;
    delete bitmap;
}

// Fixed white, whatever the system palette.
QColor CWOffScreenDC::GetWindowColor() {
    return QColor(255, 255, 255);
}

void CWOffScreenDC::Attach(std::shared_ptr<plat::PixelBuffer> next, bool keepState) {
    // The QImage lies over the buffer's memory without copying it, so the buffer member must keep
    // those pixels alive for as long as bitmap exists. Format_RGB32 ignores the alpha byte.
    QImage* image = new (std::nothrow) QImage(reinterpret_cast<uchar*>(next->Bits()), next->Width(),
                                              next->Height(), next->Stride(), QImage::Format_RGB32);
    // The throw comes before anything is changed, so the painter stays on the old buffer.
    if (image == nullptr || image->isNull()) {
        delete image;
        throw new CKError(kErrorAllocation);
    }
    std::unique_ptr<PainterState> state;
    // State is captured only from an active painter; the first Attach, from Initialize, finds it
    // inactive and so starts with the defaults set below.
    if (keepState && dc->isActive()) {
        state = std::make_unique<PainterState>(*dc);
    }
    // A QPainter must end on one device before it can begin on another.
    if (dc->isActive()) {
        dc->end();
    }
    // The old image is freed only after the painter has ended on it; the old buffer survives the
    // move only if handedOut or the display still holds it.
    delete bitmap;
    bitmap = image;
    buffer = std::move(next);
    dc->begin(bitmap);
    if (state) {
        state->ApplyTo(*dc);
    } else {
        // Plots are drawn as on a plain device: no blending, so an image has only the colours painted.
        dc->setRenderHint(QPainter::Antialiasing, false);
        dc->setRenderHint(QPainter::TextAntialiasing, false);
    }
}

// Both checks run before any allocation, so a failed check leaves the surface as it was; the
// painter is created once and reused by later calls.
void CWOffScreenDC::Initialize(int width, int height) {
    try {
        if (width <= 0) {
            throw new CKError("Invalid width.");
        }
        if (height <= 0) {
            throw new CKError("Invalid number of rows.");
        }
        std::shared_ptr<plat::PixelBuffer> next = MakeBuffer(width, height);
        if (dc == nullptr) {
            dc = new (std::nothrow) QPainter();
            if (dc == nullptr) {
                throw new CKError(kErrorAllocation);
            }
        }
        Attach(std::move(next), false);
        // ShareImage copies width*height pixels into a recycled buffer, so buffers of the old size
        // must never be reused.
        handedOut.clear();
        this->width = width;
        this->height = height;
        ClearToWindowColor();
    } catch (CKError* e) {
        e->AddToCallStack("CWOffScreenDC::Initialize");
        throw;
    }
}

void CWOffScreenDC::SetSize(int width, int height) {
    try {
        if (width <= 0) {
            throw new CKError("Invalid width.");
        }
        if (height <= 0) {
            throw new CKError("Invalid height.");
        }
        // The same size with an existing bitmap returns before anything is cleared, so the drawing
        // is kept.
        if (bitmap != nullptr && width == this->width && height == this->height) {
            return;
        }
        // A null painter means Initialize has never succeeded.
        if (dc == nullptr) {
            // Not yet initialised: the first size makes the surface.
            Initialize(width, height);
            return;
        }
        // A buffer handed out stays with the display; the surface takes a new one.
        Attach(MakeBuffer(width, height), false);
        handedOut.clear();
        this->width = width;
        this->height = height;
        ClearToWindowColor();
    } catch (CKError* e) {
        e->AddToCallStack("CWOffScreenDC::SetSize");
        throw;
    }
}

// Trace: the first call finds handedOut empty, makes B, copies A into B, moves the painter to B
// and returns A, leaving handedOut=[A]. If the display still holds A at the next call, a new C is
// made and handedOut=[A,B]. Once A is released, its use count is 1 and A takes the painter's
// pixels.
plat::SharedImage CWOffScreenDC::ShareImage() {
    if (buffer == nullptr || dc == nullptr) {
        return nullptr;
    }
    std::shared_ptr<plat::PixelBuffer> next;
    auto released =
        std::find_if(handedOut.begin(), handedOut.end(),
                     [](const std::shared_ptr<plat::PixelBuffer>& b) { return b.use_count() == 1; });
    if (released != handedOut.end()) {
        // The display thread's last reads of those pixels happen before its release of the buffer.
        std::atomic_thread_fence(std::memory_order_acquire);
        next = std::move(*released);
        handedOut.erase(released);
    } else {
        try {
            next = MakeBuffer(width, height);
        } catch (CKError* e) {
            e->AddToCallStack("CWOffScreenDC::ShareImage");
            throw;
        }
    }
    // The new buffer starts with the drawing so far, so later drawing continues from the same
    // picture.
    const uint32_t* from = buffer->Bits();
    std::copy(from, from + static_cast<size_t>(width) * height, next->Bits());
    // This extra reference keeps the old buffer alive after Attach replaces buffer.
    std::shared_ptr<plat::PixelBuffer> shared = buffer;
    Attach(std::move(next), true);
    handedOut.push_back(shared);
    // At most two are kept; the older one dropped from the list lives on for as long as the
    // display holds it.
    if (handedOut.size() > 2) {
        handedOut.erase(handedOut.begin());
    }
    return shared;
}

void CWOffScreenDC::ClearToWindowColor() {
    // Skipped before Initialize or when the painter is not active.
    if (dc != nullptr && dc->isActive()) {
        dc->fillRect(0, 0, width, height, GetWindowColor());
    }
}

void CWOffScreenDC::Clear(int colorIndex) {
    try {
        // The colour is looked up first, so a bad index throws even when there is no surface to
        // fill.
        QColor color = CWColors::GetQColor(colorIndex);
        if (dc != nullptr && dc->isActive()) {
            dc->fillRect(0, 0, width, height, color);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWOffScreenDC::Clear");
        throw;
    }
}

// Example: for a 400x300 surface with w=0 and h=500, w becomes 400 and the clamp gives ch=300.
void CWOffScreenDC::Blit(QPainter* target, int x, int y, int w, int h) const {
    if (target == nullptr || bitmap == nullptr || width <= 0 || height <= 0) {
        return;
    }
    if (w == 0) {
        w = width;
    }
    if (h == 0) {
        h = height;
    }
    if (w < 0 || h < 0) {
        return;
    }
    // A plain copy: whatever lies outside the surface is not drawn, as a device copy would leave it.
    int cw = w < width ? w : width;
    int ch = h < height ? h : height;
    QPainter::CompositionMode mode = target->compositionMode();
    // Source mode makes the surface's pixels replace the target's instead of blending with them;
    // the caller's mode is put back afterwards.
    target->setCompositionMode(QPainter::CompositionMode_Source);
    target->drawImage(x, y, *bitmap, 0, 0, cw, ch);
    target->setCompositionMode(mode);
}

QImage CWOffScreenDC::GetImage() const {
    if (bitmap == nullptr) {
        return QImage();
    }
    // The copy is detached from the buffer, so it stays valid after a later Attach or ShareImage.
    return bitmap->copy();
}

void CWOffScreenDC::DrawText(int x, int baseline, const std::wstring& text, const CWFont& font,
                             int colorIndex) {
    try {
        const QColor color = CWColors::GetQColor(colorIndex);
        if (dc == nullptr || !dc->isActive() || !CanDrawText()) {
            return;
        }
        dc->save();
        dc->setFont(font.GetQFont());
        dc->setPen(color);
        dc->setBackgroundMode(Qt::TransparentMode);
        // With an x and y position, QPainter::drawText takes y as the baseline.
        dc->drawText(x, baseline, QString::fromStdWString(text));
        dc->restore();
    } catch (CKError* e) {
        e->AddToCallStack("CWOffScreenDC::DrawText");
        throw;
    }
}

QFontMetrics CWOffScreenDC::Metrics(const CWFont& font) const {
    // Metrics taken on the bitmap follow its resolution; with no bitmap they fall back to the
    // default device.
    return bitmap != nullptr ? QFontMetrics(font.GetQFont(), bitmap) : QFontMetrics(font.GetQFont());
}

int CWOffScreenDC::GetTextWidth(const std::wstring& text, const CWFont& font) const {
    // Gives 0 without a GUI application.
    return CanDrawText() ? Metrics(font).horizontalAdvance(QString::fromStdWString(text)) : 0;
}

int CWOffScreenDC::GetAscent(const CWFont& font) const {
    return CanDrawText() ? Metrics(font).ascent() : 0;
}

void CWOffScreenDC::DrawImage(const plat::PixelBuffer& image, int x, int y) {
    if (dc == nullptr || !dc->isActive() || image.Width() <= 0 || image.Height() <= 0) {
        return;
    }
    // A temporary QImage over the caller's pixels; Format_ARGB32 is blended through its alpha in
    // the painter's current composition mode.
    dc->drawImage(x, y,
                  QImage(reinterpret_cast<const uchar*>(image.Bits()), image.Width(), image.Height(),
                         image.Stride(), QImage::Format_ARGB32));
}

bool CWOffScreenDC::SaveImageFile(const std::wstring& path) const {
    // False with no bitmap; otherwise whatever SaveImage returns.
    return bitmap != nullptr && SaveImage(*bitmap, path);
}
