// The "Receiver Spectrum" thread: its window at 200, 200 (600 x 600 corner) in the main window's client
// area; a show message shows the window whatever its value while the window is kept visible.
#pragma once

#include "app/CWUIPlotThread.h"

class CWUIPlotSpectrumThread : public CWUIPlotThread {
public:
    explicit CWUIPlotSpectrumThread(const wchar_t* title) : CWUIPlotThread("CWUIPlotSpectrumThread", title) {}

    static constexpr RECT kSpectrumRect{200, 200, 600, 600};

protected:
    std::unique_ptr<CWUIPlotFace> MakeFace() override;
    RECT CreateRect() const override { return kSpectrumRect; }
    void AfterCreate(CWUIPlotFace& face) override;
    void OnQueueMessage(const CWQueueMessage& message) override;
};
