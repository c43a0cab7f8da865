#include "plotting/CWOffScreenDC.h"

#include "core/CKError.h"
#include "plotting/CWColors.h"

#include <QPainter>

#include <new>

namespace {

// A cleared image of the size; code 1 when its pixels cannot be had.
QImage* MakeSurface(int width, int height) {
    QImage* image = new (std::nothrow) QImage(width, height, QImage::Format_RGB32);
    if (image == nullptr || image->isNull()) {
        delete image;
        throw new CKError(kErrorAllocation);
    }
    return image;
}

}  // namespace

CWOffScreenDC::~CWOffScreenDC() {
    if (dc != nullptr) {
        dc->end();
    }
    delete dc;
    delete bitmap;
}

QColor CWOffScreenDC::GetWindowColor() {
    return QColor(255, 255, 255);
}

void CWOffScreenDC::Initialize(int width, int height) {
    QImage* image = nullptr;
    try {
        if (width <= 0) {
            throw new CKError("Invalid width.");
        }
        if (height <= 0) {
            throw new CKError("Invalid number of rows.");
        }
        image = MakeSurface(width, height);
        if (dc == nullptr) {
            dc = new (std::nothrow) QPainter();
            if (dc == nullptr) {
                throw new CKError(kErrorAllocation);
            }
        } else {
            dc->end();
        }
        delete bitmap;
        bitmap = image;
        image = nullptr;
        dc->begin(bitmap);
        this->width = width;
        this->height = height;
        ClearToWindowColor();
    } catch (CKError* e) {
        delete image;
        e->AddToCallStack("CWOffScreenDC::Initialize");
        throw;
    }
}

void CWOffScreenDC::SetSize(int width, int height) {
    QImage* image = nullptr;
    try {
        if (width <= 0) {
            throw new CKError("Invalid width.");
        }
        if (height <= 0) {
            throw new CKError("Invalid height.");
        }
        if (bitmap != nullptr && width == this->width && height == this->height) {
            return;
        }
        if (dc == nullptr) {
            // Not yet initialised: the first size makes the surface.
            Initialize(width, height);
            return;
        }
        image = MakeSurface(width, height);
        dc->end();
        QImage* old = bitmap;
        bitmap = image;
        image = nullptr;
        dc->begin(bitmap);
        this->width = width;
        this->height = height;
        ClearToWindowColor();
        delete old;
    } catch (CKError* e) {
        delete image;
        e->AddToCallStack("CWOffScreenDC::SetSize");
        throw;
    }
}

void CWOffScreenDC::ClearToWindowColor() {
    if (dc != nullptr && dc->isActive()) {
        dc->fillRect(0, 0, width, height, GetWindowColor());
    }
}

void CWOffScreenDC::Clear(int colorIndex) {
    try {
        QColor color = CWColors::GetQColor(colorIndex);
        if (dc != nullptr && dc->isActive()) {
            dc->fillRect(0, 0, width, height, color);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWOffScreenDC::Clear");
        throw;
    }
}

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
    target->setCompositionMode(QPainter::CompositionMode_Source);
    target->drawImage(x, y, *bitmap, 0, 0, cw, ch);
    target->setCompositionMode(mode);
}

QImage CWOffScreenDC::GetImage() const {
    if (bitmap == nullptr) {
        return QImage();
    }
    return bitmap->copy();
}
