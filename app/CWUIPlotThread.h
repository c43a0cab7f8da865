// The family of plot-window threads: each creates its face (the window object) hidden in the main
// window's client area, hands every get, set, save and recall to it, and serves the plot messages (show
// or hide, redraw, clear). The members of the family differ only in their face and what they do to it
// right after its creation.
#pragma once

#include <memory>
#include <string>

#include "core/CWUIThread.h"
#include "platform/Display.h"

class CWUIPlotFace;

class CWUIPlotThread : public CWUIThread {
public:
    CWUIPlotThread(const char* className, const wchar_t* title);
    ~CWUIPlotThread() override;

    const std::wstring& GetWindowTitle() const { return title; }

    // The window's big icon (icon 102 unless the application sets another before the start).
    plat::Xpm bigIcon;

    // Where every plot window starts, in the main window's client coordinates.
    static constexpr RECT kCreateRect{150, 150, 550, 550};

protected:
    // The face of this thread's window, made in the thread.
    virtual std::unique_ptr<CWUIPlotFace> MakeFace() = 0;
    // Where the window is created (kCreateRect unless a thread places its window elsewhere).
    virtual RECT CreateRect() const { return kCreateRect; }
    // Runs after the window exists (the IQ threads name their axes I and Q).
    virtual void AfterCreate(CWUIPlotFace&) {}

    bool InitInstance() override;
    void OnLoopEnded() override;
    const char* GetThreadName() const override { return className; }
    void OnQueueMessage(const CWQueueMessage& message) override;
    void OnMsgQuit() override;
    void OnMsgSaveSettings(CKAppSettings* settings) override;
    void OnMsgRecallSettings(CKAppSettings* settings) override;

    CWUIPlotFace* GetFace() { return face.get(); }

private:
    std::string Name(const char* method) const;
    void OnMsgPlotShow(uint64_t show);

    const char* className;
    std::wstring title;
    std::unique_ptr<CWUIPlotFace> face;
};
