/*
 * Writes images as BMP, JPEG and PNG through Qt's image writer and as GIF through giflib, and
 * supplies the save dialog's filters and extension rule. For GIF, ToIndexed turns the RGB32 image
 * into palette indices, EncodeGif pads the palette to a power of two and streams one frame into a
 * byte array through WriteToBytes, and SaveImage writes those bytes through a QSaveFile that is
 * committed only when every step succeeded.
 */
#include "plotting/CWImageFile.h"

#include <gif_lib.h>

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/Text.h"
#include "platform/Window.h"

namespace {

// The fallback palette for images with more than 256 distinct colours: index (r * 7 + g) * 6 + b
// stays below 252, so it fits a GifByteType.
struct ColourCube {
    static constexpr int kRed = 6;
    static constexpr int kGreen = 7;
    static constexpr int kBlue = 6;

    // Rounds a 0..255 channel to the nearest level: with 6 levels, 128 gives (640 + 127) / 255 =
    // 3.
    static int Level(int value, int levels) { return (value * (levels - 1) + 127) / 255; }
    static int Index(QRgb c) {
        return (Level(qRed(c), kRed) * kGreen + Level(qGreen(c), kGreen)) * kBlue + Level(qBlue(c), kBlue);
    }
    // The inverse of Index: 251 gives b = 5, g = 41 % 7 = 6 and r = 251 / 42 = 5, which is white.
    static GifColorType Colour(int index) {
        const int b = index % kBlue;
        const int g = index / kBlue % kGreen;
        const int r = index / (kBlue * kGreen);
        return GifColorType{static_cast<GifByteType>(r * 255 / (kRed - 1)),
                            static_cast<GifByteType>(g * 255 / (kGreen - 1)),
                            static_cast<GifByteType>(b * 255 / (kBlue - 1))};
    }
};

// The image as palette indices and the palette (at most 256 colours).
struct Indexed {
    std::vector<GifByteType> pixels;
    std::vector<GifColorType> palette;
};

Indexed ToIndexed(const QImage& image) {
    Indexed out;
    out.pixels.resize(static_cast<size_t>(image.width()) * image.height());
    // Exact colour to palette index, in order of first appearance; palette grows in the same
    // order, so index i names palette[i].
    std::unordered_map<QRgb, GifByteType> exact;
    bool fits = true;
    for (int y = 0; y < image.height() && fits; y++) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x++) {
            // The alpha byte is dropped, so colours that differ only in alpha share one entry.
            const QRgb c = row[x] & 0xFFFFFFu;
            auto found = exact.find(c);
            if (found == exact.end()) {
                // A 257th distinct colour ends the exact pass; the pixels written so far are all
                // overwritten below.
                if (exact.size() == 256) {
                    fits = false;
                    break;
                }
                found = exact.emplace(c, static_cast<GifByteType>(exact.size())).first;
                out.palette.push_back(GifColorType{static_cast<GifByteType>(qRed(c)),
                                                   static_cast<GifByteType>(qGreen(c)),
                                                   static_cast<GifByteType>(qBlue(c))});
            }
            out.pixels[static_cast<size_t>(y) * image.width() + x] = found->second;
        }
    }
    if (fits) {
        return out;
    }
    // Every pixel is mapped again to the cube's nearest level, and the cube palette replaces the
    // exact one.
    out.palette.clear();
    for (int i = 0; i < ColourCube::kRed * ColourCube::kGreen * ColourCube::kBlue; i++) {
        out.palette.push_back(ColourCube::Colour(i));
    }
    for (int y = 0; y < image.height(); y++) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x++) {
            out.pixels[static_cast<size_t>(y) * image.width() + x] =
                static_cast<GifByteType>(ColourCube::Index(row[x]));
        }
    }
    return out;
}

// giflib's output callback: appends to the QByteArray given to EGifOpen and reports every byte as
// written.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// The GIF file's bytes; empty when giflib fails.
QByteArray EncodeGif(const QImage& rgb) {
    Indexed indexed = ToIndexed(rgb);
    // For example, 3 colours give 4 entries and the 252 cube colours give 256; the padding is
    // black and no pixel uses it.
    int mapSize = 2;  // a colour table holds a power of two entries, at least two
    while (mapSize < static_cast<int>(indexed.palette.size())) {
        mapSize *= 2;
    }
    indexed.palette.resize(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteToBytes, &error);
    if (gif == nullptr) {
        return QByteArray();
    }
    ColorMapObject* map = GifMakeMapObject(mapSize, indexed.palette.data());
    bool ok = map != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);  // GIF89a
        // 8 bits of colour resolution, background index 0 and the global map; the frame has no
        // local map and is not interlaced, and rows follow one per EGifPutLine.
        ok = EGifPutScreenDesc(gif, rgb.width(), rgb.height(), 8, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, rgb.width(), rgb.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < rgb.height(); y++) {
            ok = EGifPutLine(gif, indexed.pixels.data() + static_cast<size_t>(y) * rgb.width(),
                             rgb.width()) == GIF_OK;
        }
    }
    // The close call comes first, so it runs even after an earlier step failed; the bytes are kept
    // only when every step succeeded.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok ? bytes : QByteArray();
}

}  // namespace

const std::vector<std::pair<std::wstring, std::wstring>>& ImageFileFilters() {
    static const std::vector<std::pair<std::wstring, std::wstring>> kFilters{
        {L"Bitmap Files (*.bmp)", L"*.bmp"},
        {L"JPEG Files (*.jpg)", L"*.jpg"},
        {L"GIF Files (*.gif)", L"*.gif"},
        {L"PNG Files (*.png)", L"*.png"}};
    return kFilters;
}

// The dialog adds the chosen filter's extension through AppendImageExtension; a cancelled dialog
// or an empty path gives false.
bool AskImageSavePath(const wchar_t* fileName, int filterIndex, std::wstring* path) {
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = fileName;
    request.filters = ImageFileFilters();
    request.filterIndex = filterIndex;
    request.overwritePrompt = true;
    request.savedName = AppendImageExtension;
    request.pathMustExist = true;
    request.capacity = 260;
    return plat::RunFileDialog(request, path, nullptr) && !path->empty();
}

// filterIndex counts from 1 as in ImageFileFilters: "plot" with 3 gives "plot.gif", while
// "a.gif.txt" with 3 stays as it is because it contains ".gif".
std::wstring AppendImageExtension(const std::wstring& name, int filterIndex) {
    static const wchar_t* const kExtensions[] = {L".bmp", L".jpg", L".gif", L".png"};
    if (filterIndex < 1 || filterIndex > 4) {
        return name;
    }
    const std::wstring extension = kExtensions[filterIndex - 1];
    return name.find(extension) == std::wstring::npos ? name + extension : name;
}

bool SaveImage(const QImage& image, const std::wstring& path) {
    // Qt opens a file by its name's UTF-8 bytes, whatever the locale. A name with a byte that is no UTF-8
    // (a Latin-1 byte) has no QString that Qt would open by those bytes: it is refused rather than written
    // under another name.
    const std::optional<std::string> bytes = plat::NameToBytes(path);
    if (!bytes)
        return false;
    const QString name = QFile::decodeName(QByteArray::fromStdString(*bytes));
    if (QFile::encodeName(name).toStdString() != *bytes)
        return false;
    // The format follows the path's own extension, in any case, not the filter chosen: "A.JPEG" is
    // written as JPEG.
    const QString suffix = QFileInfo(name).suffix().toLower();
    QByteArray format;
    if (suffix == QLatin1String("bmp")) {
        format = "BMP";
    } else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        format = "JPEG";
    } else if (suffix == QLatin1String("png")) {
        format = "PNG";
    } else if (suffix == QLatin1String("gif")) {
        format = "GIF";
    } else {
        return false;
    }
    // Both an unknown extension and a null image give false before any file is opened.
    if (image.isNull()) {
        return false;
    }
    // Written beside the target and renamed over it once complete: a failure leaves no partial file.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Every format is written from RGB32, so ToIndexed can read each scanline as QRgb values.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    bool written = false;
    if (format == "GIF") {
        const QByteArray bytes = EncodeGif(rgb);
        written = !bytes.isEmpty() && file.write(bytes) == bytes.size();
    } else {
        QImageWriter writer(&file, format);
        written = writer.write(rgb);
    }
    if (!written) {
        // Discards the temporary file; the target stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
