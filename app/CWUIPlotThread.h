// The family of plot-window threads: each creates its face (the window object) hidden in the main
// window's client area, hands every get, set, save and recall to it, and serves the plot messages (show
// or hide, redraw, clear). The members of the family differ only in their face and what they do to it
// right after its creation. The x/y plot faces and the image-window faces share the family; a face
// type offers Wndw() (create, destroy, show), the gets and sets, save and recall, redraw and clear.
#pragma once

#include <memory>
#include <string>

#include "platform/Display.h"
#include "ui/CWUIThread.h"

class CWUIPlotFace;
class CWUIImageFace;

template <class Face>
class CWUIFaceThread : public CWUIThread {
public:
    CWUIFaceThread(const char* className, const wchar_t* title);
    ~CWUIFaceThread() override;

    const std::wstring& GetWindowTitle() const { return title; }

    // The window's big icon (icon 102 unless the application sets another before the start).
    plat::Xpm bigIcon;

    // Where every plot window starts, in the main window's client coordinates.
    static constexpr RECT kCreateRect{150, 150, 550, 550};

protected:
    // The face of this thread's window, made in the thread.
    virtual std::unique_ptr<Face> MakeFace() = 0;
    // Where the window is created (kCreateRect unless a thread places its window elsewhere).
    virtual RECT CreateRect() const { return kCreateRect; }
    // Runs after the window exists (the IQ threads name their axes I and Q).
    virtual void AfterCreate(Face&) {}

    bool InitInstance() override;
    void OnLoopEnded() override;
    const char* GetThreadName() const override { return className; }
    void OnQueueMessage(const CWQueueMessage& message) override;
    void OnMsgQuit() override;
    void OnMsgSaveSettings(CKAppSettings* settings) override;
    void OnMsgRecallSettings(CKAppSettings* settings) override;

    Face* GetFace() { return face.get(); }

private:
    std::string Name(const char* method) const;
    void OnMsgPlotShow(uint64_t show);

    const char* className;
    std::wstring title;
    std::unique_ptr<Face> face;
};

// The x/y plot windows' threads.
using CWUIPlotThread = CWUIFaceThread<CWUIPlotFace>;
// The image windows' threads.
using CWUIImagePlotThread = CWUIFaceThread<CWUIImageFace>;
