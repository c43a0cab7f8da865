// The image and export commands of the plot frame window: copy, save and print the plot, save its data.
#include <QPainter>
#include <QPicture>

#include <any>
#include <cmath>
#include <memory>

#include "core/CKError.h"
#include "platform/Window.h"
#include "plotting/CWImageFile.h"
#include "plotting/CWPlot2DToolWndw.h"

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

QImage CWPlot2DToolWndw::RenderImage() {
    if (!offscreen.GetDC())
        ResizeOffscreenBitmap();
    DrawAll(offscreen.GetDC(), false);
    return offscreen.GetImage();
}

void CWPlot2DToolWndw::OnCopyImage() {
    RenderImage();
    if (plat::Display* display = plat::Display::Get())
        display->SetClipboardImage(offscreen.ShareImage());
}

void CWPlot2DToolWndw::OnSaveImage() {
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = L"Plot.png";
    request.filters = ImageFileFilters();
    request.filterIndex = 4;
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.capacity = 260;
    std::wstring chosen;
    int filter = 0;
    if (!plat::RunFileDialog(request, &chosen, &filter) || chosen.empty())
        return;
    std::wstring path = AppendImageExtension(chosen, filter);
    // A save that fails is reported: the user must not take a missing file for a saved one.
    if (!SaveImage(RenderImage(), path))
        throw new CKError("Error saving image file.", "CWPlot2DToolWndw::OnSaveImage");
}

void CWPlot2DToolWndw::OnPrintImage() {
    if (!GetHwnd())
        return;
    plat::PrintInfo info;
    if (!plat::RunPrintDialog(GetHwnd(), &info))
        return;
    if (!offscreen.GetDC())
        ResizeOffscreenBitmap();
    const int w = offscreen.GetWidth(), h = offscreen.GetHeight();
    RECT target;
    plat::Display* display = plat::Display::Get();
    if (!CalcPrintRect(w, h, info.dpiX, info.dpiY, info.printable, &target)) {
        if (display)
            display->CancelPrint(info.printer);
        return;
    }
    auto page = std::make_shared<QPicture>();
    {
        QPainter painter(page.get());
        painter.setViewport(target.left, target.top, RectWidth(target), RectHeight(target));
        painter.setWindow(0, 0, w, h);
        try {
            DrawAll(&painter, true);
        } catch (CKError*) {
            if (display)
                display->CancelPrint(info.printer);
            throw;
        }
    }
    plat::PrintPage(info.printer, L"Morvo Plot", std::any(page));
}

void CWPlot2DToolWndw::OnSaveFormattedData() {
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = L"data.txt";
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.capacity = 260;
    std::wstring path;
    if (!plat::RunFileDialog(request, &path, nullptr) || path.empty())
        return;
    SaveDataToFile(path.c_str());
}
