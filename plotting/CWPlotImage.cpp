/*
 * Connects Qt images to the platform layer with three independent functions that share no state.
 * ToSharedImage copies a QImage row by row into a newly allocated pixel buffer. SavePlotImage
 * chooses a writer format from the path's extension. WaitForModalAnswer runs the calling thread's
 * message queue until the reply carrying a given request id arrives.
 */
#include "plotting/CWPlotImage.h"

#include <QImageWriter>
#include <QString>

#include <cstring>
#include <memory>

#include "platform/MessageQueue.h"
#include "platform/Window.h"

plat::SharedImage ToSharedImage(const QImage& image) {
    // The per-row copy below assumes 4 bytes per pixel, which RGB32 gives, so any other format is
    // converted first.
    QImage source =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    auto buffer = std::make_shared<plat::PixelBuffer>(source.width(), source.height());
    // A null image still yields a buffer, sized from the null image's width and height (0 by 0),
    // so the result is never a null pointer.
    if (source.isNull())
        return buffer;
    // Rows are copied one at a time because a QImage may pad its scan lines. The destination
    // advances Width() elements of Bits() per row.
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(buffer->Bits() + static_cast<size_t>(y) * buffer->Width(), source.constScanLine(y),
                    static_cast<size_t>(source.width()) * 4);
    return buffer;
}

bool SavePlotImage(const QImage& image, const std::wstring& path) {
    QString name = QString::fromStdWString(path);
    QString lower = name.toLower();
    QByteArray format;
    // The lowered copy makes the extension check case-insensitive. Any other extension, or none,
    // returns false without writing anything.
    if (lower.endsWith(QStringLiteral(".bmp")))
        format = "bmp";
    else if (lower.endsWith(QStringLiteral(".jpg")) || lower.endsWith(QStringLiteral(".jpeg")))
        format = "jpg";
    else if (lower.endsWith(QStringLiteral(".png")))
        format = "png";
    else
        return false;
    QImageWriter writer(name, format);
    return writer.write(image);
}

int WaitForModalAnswer(uint64_t requestId, plat::Msg* reply) {
    auto queue = plat::MessageQueue::ForCurrentThread();
    for (;;) {
        plat::Msg msg;
        // A failed wait ends the modal wait as a cancel.
        if (!queue->WaitAndTake(msg, plat::kInfinite))
            return plat::IDCANCEL;
        if (msg.message == plat::WM_QUIT) {
            // The quit message is put back on the queue so the thread's outer loop still sees it
            // and ends.
            queue->Post(msg);
            return plat::IDCANCEL;
        }
        // Replies to other requests fall through to dispatch. Only the matching id ends the wait,
        // and its lParam is the answer.
        if (msg.message == plat::kWmModalReply && msg.wParam == requestId) {
            if (reply)
                *reply = msg;
            return static_cast<int>(msg.lParam);
        }
        plat::DispatchMessage(msg);
    }
}
