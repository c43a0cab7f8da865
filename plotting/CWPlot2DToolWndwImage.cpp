// The image and export commands of the plot frame window: copy, save and print the plot, save its data.
#include <cmath>

#include "platform/Window.h"
#include "plotting/CWPlot2DToolWndw.h"

// Example: a 600 x 400 image at 300 dpi gives f = min(1500/600, 1500/400) = 2.5, so it prints 1500
// x 1000 pixels (5 x 3.33 inches). On a printable area 2400 wide, left = printable.left + 450.
bool CWPlot2DToolWndw::CalcPrintRect(int w, int h, int dpiX, int dpiY, const RECT& printable, RECT* out) {
    if (w <= 0 || h <= 0 || dpiX <= 0 || dpiY <= 0 || !out)
        return false;
    double f = std::min(5.0 * dpiX / w, 5.0 * dpiY / h);
    int printedWidth = static_cast<int>(std::lround(w * f));
    int printedHeight = static_cast<int>(std::lround(h * f));
    int left = printable.left + (RectWidth(printable) - printedWidth) / 2;
    int top = printable.top + (RectHeight(printable) - printedHeight) / 2;
    *out = {left, top, left + printedWidth, top + printedHeight};
    return true;
}

// Draws with printing off and returns the surface image, so copy and save get the same drawing as
// the screen.
QImage CWPlot2DToolWndw::RenderImage() {
    if (!offscreen.GetDC())
        ResizeOffscreenBitmap();
    DrawAll(offscreen.GetDC(), false);
    return offscreen.GetImage();
}

void CWPlot2DToolWndw::OnCopyImage() {
    RenderImage();
    CopyImage(offscreen.ShareImage());
}

void CWPlot2DToolWndw::OnSaveImage() {
    SaveImageAs(
        L"Plot.png", 4, [this] { return RenderImage(); }, "CWPlot2DToolWndw::OnSaveImage");
}

// Printing draws straight onto the printer painter with printing on. The surface's pixel size sets
// the image size, and CalcPrintRect places it on the page.
void CWPlot2DToolWndw::OnPrintImage() {
    PrintImage(
        L"Morvo Plot",
        [this] {
            // The surface is created if it is absent, so the reported size is never taken from a
            // missing surface.
            if (!offscreen.GetDC())
                ResizeOffscreenBitmap();
            return QSize(offscreen.GetWidth(), offscreen.GetHeight());
        },
        [](const QSize& size, const plat::PrintInfo& info, RECT* out) {
            return CalcPrintRect(size.width(), size.height(), info.dpiX, info.dpiY, info.printable, out);
        },
        [this](QPainter* painter, const QSize&) { DrawAll(painter, true); });
}

void CWPlot2DToolWndw::OnSaveFormattedData() {
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = L"data.txt";
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.capacity = 260;
    std::wstring path;
    // A cancelled dialog or an empty path returns without writing anything.
    if (!plat::RunFileDialog(request, &path, nullptr) || path.empty())
        return;
    SaveDataToFile(path.c_str());
}
