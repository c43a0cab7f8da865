// The faces of the two image windows (spectrogram, scrolling range): what every face shares, with the
// image frame as their window. A face derives from its window class and from this; it runs only in its
// window's thread.
#pragma once

#include "app/CWUIFace.h"
#include "plotting/CWImageFrameWndw.h"

class CWUIImageFace : public CWUIFace {
public:
    CWImageFrameWndw& Wndw() override = 0;
};
