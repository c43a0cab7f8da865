// The small read-out next to the mouse that shows the data values under it (the location tool of the
// plot frame window, the spectrogram window). The display server draws it; this side keeps the values,
// makes the two lines of text and decides where the read-out goes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Display.h"
#include "platform/Rect.h"

class CWPlot2DValueWndw {
public:
    static constexpr int kWidth = 185;
    static constexpr int kHeight = 43;

    // Attaches the read-out to its frame, hidden, at (100, 100).
    void Create(plat::HWND parent);
    // Places the read-out next to a point of the frame's client area and shows it with the current
    // values; a value whose title cannot be made is reported in this thread and nothing is shown. The
    // area is the part of the client area where the read-out can be seen (the toolbar covers the rest).
    void MoveNear(int x, int y, const RECT& area);
    void Hide();

    // The read-out's top left for a point: left of the point, or right of it when there is no room,
    // vertically centred on it within the area. In an area too narrow for either side it goes above the
    // point (below when there is no room above), centred on it within the area's width, so that its
    // numbers are never cut by an edge.
    static plat::POINT PlaceNear(int x, int y, const RECT& area);
    // "<title> = <value in the title's unit>": the upper line for the y value, the lower for the x value.
    static std::wstring FormatYLine(int axisType, double y);
    static std::wstring FormatXLine(int axisType, double x);

    double xValue = 0.0;
    double yValue = 0.0;
    int32_t xAxisType = 0;
    int32_t yAxisType = 0;
    plat::POINT anchor{100, 100};
    bool shown = false;

private:
    plat::HWND parent = 0;
};
