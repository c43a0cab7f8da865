// The image and export commands of the plot frame window: copy, save and print the plot, save its data.
#include <QPainter>
#include <QPicture>

#include <any>
#include <cmath>
#include <memory>

#include "core/CKError.h"
#include "platform/MessageQueue.h"
#include "plotting/CWImageFile.h"
#include "plotting/CWModalAnswer.h"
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
    plat::Display* display = plat::Display::Get();
    if (!display)
        return;
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = L"Plot.png";
    request.filters = ImageFileFilters();
    request.filterIndex = 4;
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.capacity = 260;
    uint64_t id = plat::NewRequestId();
    display->FileDialog(id, plat::MessageQueue::ForCurrentThread(), request);
    plat::Msg reply;
    if (WaitForModalAnswer(id, &reply) != plat::IDOK || reply.text.empty())
        return;
    std::wstring path = AppendImageExtension(reply.text, static_cast<int>(reply.aux));
    // A save that fails is reported: the user must not take a missing file for a saved one.
    if (!SaveImage(RenderImage(), path))
        throw new CKError("Error saving image file.", "CWPlot2DToolWndw::OnSaveImage");
}

void CWPlot2DToolWndw::OnPrintImage() {
    plat::Display* display = plat::Display::Get();
    if (!display || !GetHwnd())
        return;
    auto queue = plat::MessageQueue::ForCurrentThread();
    uint64_t id = plat::NewRequestId();
    display->PrintDialog(id, queue, GetHwnd());
    plat::Msg reply;
    if (WaitForModalAnswer(id, &reply) != plat::IDOK)
        return;
    const plat::PrintInfo* info = std::any_cast<plat::PrintInfo>(&reply.payload);
    if (!info)
        return;
    RECT target;
    if (!offscreen.GetDC())
        ResizeOffscreenBitmap();
    int w = offscreen.GetWidth(), h = offscreen.GetHeight();
    if (!CalcPrintRect(w, h, info->dpiX, info->dpiY, info->printable, &target)) {
        display->CancelPrint(info->printer);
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
            display->CancelPrint(info->printer);
            throw;
        }
    }
    uint64_t pageRequest = plat::NewRequestId();
    display->PrintPage(pageRequest, queue, info->printer, L"Morvo Plot", std::any(page));
    WaitForModalAnswer(pageRequest, nullptr);
}

void CWPlot2DToolWndw::OnSaveFormattedData() {
    plat::Display* display = plat::Display::Get();
    if (!display)
        return;
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = L"data.txt";
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.capacity = 260;
    uint64_t id = plat::NewRequestId();
    display->FileDialog(id, plat::MessageQueue::ForCurrentThread(), request);
    plat::Msg reply;
    if (WaitForModalAnswer(id, &reply) != plat::IDOK || reply.text.empty())
        return;
    SaveDataToFile(reply.text.c_str());
}
