#include "plotting/CWPlot2DValueWndw.h"

#include <cmath>
#include <cwchar>

#include "core/CKError.h"
#include "plotting/CKAxisScale.h"

namespace {

std::wstring FormatLine(int axisType, double value, const wchar_t* format) {
    std::wstring title;
    double divisor = 1.0;
    CKAxisScale::MakeLabel(axisType, value, title, divisor);
    wchar_t buffer[128];
    std::swprintf(buffer, 128, format, title.c_str(), divisor != 0.0 ? value / divisor : value);
    return buffer;
}

const wchar_t* CommonFormat(int axisType) {
    if (axisType == 0)
        return L"%ls = %.9lf";
    if (axisType == 14)
        return L"%ls = %.2lf";
    return L"%ls = %.3lf";
}

}  // namespace

void CWPlot2DValueWndw::Create(plat::HWND parentWindow) {
    parent = parentWindow;
    anchor = {100, 100};
    shown = false;
}

std::wstring CWPlot2DValueWndw::FormatYLine(int axisType, double y) {
    return FormatLine(axisType, y, CommonFormat(axisType));
}

std::wstring CWPlot2DValueWndw::FormatXLine(int axisType, double x) {
    if (axisType == 2)
        return FormatLine(axisType, x, std::fabs(x) > 1e9 ? L"%ls = %.6lf" : L"%ls = %.3lf");
    return FormatLine(axisType, x, CommonFormat(axisType));
}

plat::POINT CWPlot2DValueWndw::PlaceNear(int x, int y, int parentClientHeight) {
    int left = x - kWidth - 12;
    if (left < 0)
        left = x + 13;
    int top = y - kHeight / 2;
    if (top < 1)
        top = 1;
    if (top + kHeight > parentClientHeight)
        top = parentClientHeight - kHeight - 1;
    return {left, top};
}

void CWPlot2DValueWndw::MoveNear(int x, int y, int parentClientHeight) {
    std::wstring line1, line2;
    try {
        line1 = FormatYLine(yAxisType, yValue);
        line2 = FormatXLine(xAxisType, xValue);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2DValueWndw::OnPaint");
        CKError::ShowError(e);
        return;
    }
    anchor = PlaceNear(x, y, parentClientHeight);
    shown = true;
    if (plat::Display* display = plat::Display::Get())
        display->ShowValueWindow(parent, anchor, line1, line2);
}

void CWPlot2DValueWndw::Hide() {
    if (!shown)
        return;
    shown = false;
    if (plat::Display* display = plat::Display::Get())
        display->HideValueWindow(parent);
}
