/*
 * Drawing and export shared by the image windows. Redraw clears the off-screen surface to the
 * background, lets the subclass Draw in the current colours and posts the image; RenderExport and
 * the print callback call the same Draw on their own painter, so copy, save and print show the
 * same layout. A colour scheme is only three CWColors indices, and the popup's check marks follow
 * it. The colour-bar helpers place six labels and a turned title, dropping any text that would run
 * below DrawingBottom.
 */
#include "plotting/CWImageFrameWndw.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Rect.h"
#include "platform/qtgui/QtFonts.h"
#include "plotting/CKAxisScale.h"
#include "plotting/CWColors.h"
#include "resources/SpgmCommands.h"

CWImageFrameWndw::CWImageFrameWndw(std::vector<plat::MenuItem> popupItems,
                                   std::vector<plat::ToolbarButton> toolbarButtons)
    : CWChildFrameWndw("CWImageFrameWndw", std::move(popupItems), std::move(toolbarButtons)),
      // The texts beside the image have fixed rectangles 60 pixels wide ("RBW" and its value such as
      // "2.4953 kHz"): a cell of 12 pixels keeps them clear of the turned axis titles.
      labelFont(plat::FontByPixelHeight(L"MS Shell Dlg", 12)),
      verticalFont(plat::FontByPixelHeight(L"MS Shell Dlg", 12)) {
    // Sets the screen scheme through ApplyColorScheme, so the popup check marks match colors from
    // the start.
    ApplyColorScheme(true);
}

CWImageFrameWndw::~CWImageFrameWndw() {
    DestroyWndw();
}

void CWImageFrameWndw::ResizeSurface() {
    // While the toolbar is hidden, the surface takes the whole client width.
    toolbarWidth = toolbarShown ? shownToolbarWidth : 0;
    // A very narrow window still gets a surface: a width of 0 would fail on every resize.
    offScreenDC.SetSize(std::max(1, clientWidth - toolbarWidth), std::max(1, clientHeight));
}

void CWImageFrameWndw::SetToolbarShown(bool show) {
    // Nothing is done for a frame without a toolbar or when the state is unchanged; otherwise the
    // surface is resized before the subclass hears of the new size.
    if (!HasToolbar() || show == toolbarShown)
        return;
    toolbarShown = show;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->ShowToolbar(GetHwnd(), show);
    ResizeSurface();
    OnClientSizeChanged();
}

int CWImageFrameWndw::DrawingBottom() const {
    // Before the surface has a height, no text counts as cut, so every text is drawn.
    return offScreenDC.GetHeight() > 0 ? offScreenDC.GetHeight() : std::numeric_limits<int>::max();
}

void CWImageFrameWndw::Redraw() {
    // A surface that has not been made yet is sized first, so the painter below is not null.
    if (!offScreenDC.GetDC())
        ResizeSurface();
    QPainter* dc = offScreenDC.GetDC();
    offScreenDC.Clear(colors.background);
    // save and restore keep the pens, fonts and transforms that Draw sets from carrying over into
    // the next redraw.
    dc->save();
    Draw(dc, colors);
    dc->restore();
    PostImage(offScreenDC.ShareImage());
    OnRedrawn();
}

QImage CWImageFrameWndw::RenderExport(const CWImageColors& drawColors) {
    QSize size = ExportSize();
    // At least 1 x 1, so an empty ExportSize still gives a valid image.
    QImage image(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
    image.fill(CWColors::GetQColor(drawColors.background));
    QPainter painter(&image);
    Draw(&painter, drawColors);
    return image;
}

void CWImageFrameWndw::ApplyColorScheme(bool screen) {
    screenScheme = screen;
    colors = screen ? kImageScreenColors : kImagePaperColors;
    CheckPopupItem(res::kCmdSpgmScreenColorScheme, screen);
    CheckPopupItem(res::kCmdSpgmPaperColorScheme, !screen);
}

void CWImageFrameWndw::DrawText(QPainter* dc, int x, int y, const QString& text, int align, bool top) {
    const QFontMetrics metrics = dc->fontMetrics();
    int width = metrics.horizontalAdvance(text);
    // A text 40 wide at x 100 starts at 100 for -1, 80 for 0 and 60 for 1.
    int left = align < 0 ? x : (align == 0 ? x - width / 2 : x - width);
    // With top, the ascent moves the baseline down, so y becomes the text's top edge.
    int baseline = top ? y + metrics.ascent() : y;
    dc->drawText(left, baseline, text);
}

void CWImageFrameWndw::DrawTurnedText(QPainter* dc, const QFont& font, int x, int y, const QString& text) {
    dc->save();
    dc->setFont(font);
    dc->translate(x, y);
    // The text runs upward; centred on 0 with top set, its top edge lies on x and its middle at y.
    dc->rotate(-90.0);
    DrawText(dc, 0, 0, text, 0, true);
    dc->restore();
}

QString CWImageFrameWndw::FormatLabel(const char* format, double value, int decimals) {
    char buffer[64];
    // The decimals come before the value, to fill the "*" precision.
    if (decimals >= 0)
        std::snprintf(buffer, sizeof buffer, format, decimals, value);
    else
        std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromUtf8(buffer);
}

int CWImageFrameWndw::AxisStep(int pixels, int a, int b, int c) {
    // Thresholds 200, 400 and 800 with an axis of 300 pixels give 5.
    return pixels <= a ? 10 : (pixels <= b ? 5 : (pixels <= c ? 2 : 1));
}

std::vector<CWImageAxisLabel> CWImageFrameWndw::ColorBarLabels(const RECT& bar, double low, double high) {
    std::vector<CWImageAxisLabel> labels;
    // One precision for the whole range, so all six labels show the same number of decimals.
    const int decimals = CKAxisScale::GetNumDecimals(low, high, 6);
    const int barHeight = RectHeight(bar);
    // A bar with bottom 300 and height 200 gets labels at 300, 260, 220, 180, 140 and 100, at
    // values low + k * (high - low) / 5.
    for (int k = 0; k <= 5; ++k)
        labels.push_back(
            {bar.bottom - k * barHeight / 5, FormatLabel("%.*f", low + k * (high - low) / 5.0, decimals)});
    return labels;
}

void CWImageFrameWndw::DrawColorBar(QPainter* dc, const CWImageColors& drawColors, const QImage& image,
                                    const RECT& bar, const RECT& titleRect, double low, double high,
                                    const QString& title) const {
    if (!image.isNull()) {
        dc->drawImage(bar.left, bar.top, image);
        dc->setPen(CWColors::GetQColor(drawColors.grid));
        // The frame runs one pixel outside the bar rectangle on every side, so it does not cover
        // the bar's edge pixels.
        dc->drawRect(bar.left - 1, bar.top - 1, RectWidth(bar) + 1, RectHeight(bar) + 1);
    }
    dc->setPen(CWColors::GetQColor(drawColors.text));
    // Labels and title below the drawing's edge of a low window give way rather than be cut.
    const QFontMetrics metrics = dc->fontMetrics();
    // Half the ascent centres each label's digits on its tick; a label is dropped when its descent
    // would pass the bottom.
    const int half = metrics.ascent() / 2;
    const int bottom = DrawingBottom();
    for (const CWImageAxisLabel& label : ColorBarLabels(bar, low, high))
        if (label.position + half + metrics.descent() <= bottom)
            DrawText(dc, bar.left - 4, label.position + half, label.text, 1, false);
    // The title is centred on the bar's middle and is left out when, turned, it would run past the
    // bottom.
    DrawTurnedTextIfWhole(dc, titleRect.left + 1, (bar.top + bar.bottom) / 2, title);
}

void CWImageFrameWndw::DrawTurnedTextIfWhole(QPainter* dc, int x, int middle, const QString& text) const {
    // Measured on the painter's device, so the length matches the screen or the printer. The
    // turned text reaches (length + 1) / 2 below middle: length 101 at middle 400 ends at 451.
    const int length = QFontMetrics(verticalFont, dc->device()).horizontalAdvance(text);
    if (middle + (length + 1) / 2 <= DrawingBottom())
        DrawTurnedText(dc, verticalFont, x, middle, text);
}

bool CWImageFrameWndw::CalcPageRect(int w, int h, const plat::PrintInfo& info, RECT* out) {
    const int resX = RectWidth(info.printable), resY = RectHeight(info.printable);
    if (w <= 0 || h <= 0 || resX <= 0 || resY <= 0 || !out)
        return false;
    // A printable width of 5000 with no reported offset gives offsetX 100 and pageW 5000 - 400 =
    // 4600.
    const int offsetX = info.physicalOffset.x > 0 ? info.physicalOffset.x : resX / 50;
    const int offsetY = info.physicalOffset.y > 0 ? info.physicalOffset.y : resY / 50;
    const int pageW = resX - 4 * offsetX;
    const int pageH = resY - 4 * offsetY;
    if (pageW <= 0 || pageH <= 0)
        return false;
    // One factor for both sides keeps the aspect: 800 x 600 into 4600 x 3400 gives 5.75 and 5.667,
    // so f is 5.667 and the print is 4533 x 3400.
    const double f = std::min(static_cast<double>(pageW) / w, static_cast<double>(pageH) / h);
    const int printedW = static_cast<int>(std::lround(w * f));
    const int printedH = static_cast<int>(std::lround(h * f));
    // Centred in the whole printable area, not in the reduced page area.
    const int left = info.printable.left + (resX - printedW) / 2;
    const int top = info.printable.top + (resY - printedH) / 2;
    *out = {left, top, left + printedW, top + printedH};
    return true;
}

void CWImageFrameWndw::OnCopyImage() {
    // Redraws first, so the clipboard gets the current drawing in the window's scheme.
    Redraw();
    CopyImage(offScreenDC.ShareImage());
}

void CWImageFrameWndw::OnSaveImage(const char* caller) {
    // Proposes a JPEG name with filter 2; unlike printing, the saved image uses the window's
    // current colours.
    SaveImageAs(
        L"Spectrogram.jpg", 2, [this] { return RenderExport(colors); }, caller);
}

void CWImageFrameWndw::OnPrintImage() {
    // The page alone gets the paper colours; the window keeps its own scheme on the screen.
    PrintImage(
        L"Spectrogram", [this] { return ExportSize(); },
        [](const QSize& size, const plat::PrintInfo& info, RECT* out) {
            return CalcPageRect(size.width(), size.height(), info, out);
        },
        [this](QPainter* painter, const QSize& size) {
            painter->fillRect(0, 0, size.width(), size.height(),
                              CWColors::GetQColor(kImagePaperColors.background));
            Draw(painter, kImagePaperColors);
        });
}

bool CWImageFrameWndw::OnCommand(int id) {
    switch (id) {
        case res::kCmdSpgmCopyImage:
            OnCopyImage();
            return true;
        case res::kCmdSpgmSaveImage:
            OnSaveImage("CWImageFrameWndw::OnSaveImage");
            return true;
        case res::kCmdSpgmPrintImage:
            OnPrintImage();
            return true;
        case res::kCmdSpgmScreenColorScheme:
        case res::kCmdSpgmPaperColorScheme:
            // The screen command selects the screen scheme and the other the paper scheme,
            // followed by an immediate redraw.
            ApplyColorScheme(id == res::kCmdSpgmScreenColorScheme);
            Redraw();
            return true;
        default:
            return false;
    }
}
