/*
 * Makes the two text lines of the value read-out and decides where it is shown. Each line gets a
 * title and divisor from CKAxisScale::MakeLabel, and the value is printed divided by that divisor.
 * MoveNear formats both lines before changing any state, so a formatting error leaves the
 * read-out's position and visibility as they were. Hide sends nothing when the read-out is already
 * hidden.
 */
#include "plotting/CWPlot2DValueWndw.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "core/CKError.h"
#include "plotting/CKAxisScale.h"

namespace {

std::wstring FormatLine(int axisType, double value, const wchar_t* format) {
    std::wstring title;
    // The divisor starts at 1, and a zero divisor leaves the value unscaled; a divisor of 1e3
    // turns 2500 into 2.500 in the three-decimal format.
    double divisor = 1.0;
    CKAxisScale::MakeLabel(axisType, value, title, divisor);
    wchar_t buffer[128];
    std::swprintf(buffer, 128, format, title.c_str(), divisor != 0.0 ? value / divisor : value);
    return buffer;
}

// Axis type 0 gets nine decimals and type 14 two; all other types get three.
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
    // On type 2, x values above 1e9 in magnitude get six decimals instead of three.
    if (axisType == 2)
        return FormatLine(axisType, x, std::fabs(x) > 1e9 ? L"%ls = %.6lf" : L"%ls = %.3lf");
    return FormatLine(axisType, x, CommonFormat(axisType));
}

plat::POINT CWPlot2DValueWndw::PlaceNear(int x, int y, const RECT& area) {
    // Example: with area.left 30, a point at x 150 gives 150 - 185 - 12 = -47, outside the area,
    // so the read-out moves right to 163. It fits there if 163 + 185 = 348 is within area.right.
    int left = x - kWidth - 12;
    if (left < area.left)
        left = x + 13;
    if (left + kWidth <= area.right) {
        int top = y - kHeight / 2;
        // The box is kept one pixel inside the top and bottom edges.
        if (top < area.top + 1)
            top = area.top + 1;
        if (top + kHeight > area.bottom)
            top = area.bottom - kHeight - 1;
        return {left, top};
    }
    // Neither side has room: the read-out goes over or under the point instead, as far from it as it
    // would be beside it.
    left = std::max(area.left, std::min(x - kWidth / 2, area.right - kWidth));
    int top = y - kHeight - 12;
    if (top < area.top)
        top = y + 13;
    if (top + kHeight > area.bottom)
        top = std::max(area.top + 1, area.bottom - kHeight - 1);
    return {left, top};
}

void CWPlot2DValueWndw::MoveNear(int x, int y, const RECT& area) {
    std::wstring line1, line2;
    try {
        line1 = FormatYLine(yAxisType, yValue);
        line2 = FormatXLine(xAxisType, xValue);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2DValueWndw::MoveNear");
        CKError::ShowError(e);
        return;
    }
    anchor = PlaceNear(x, y, area);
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
