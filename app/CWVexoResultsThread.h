// The results thread: it owns the "Results" window and serves the requests and queue messages that reach
// it (the engine's records and redraws, the main window's and dialogs' show, move and visibility, the
// save and recall chain).
#pragma once

#include <memory>
#include <string>

#include "app/CWVexoResults.h"
#include "resources/Icons.h"
#include "ui/CWUIThread.h"

class CWVexoResultsThread : public CWUIThread {
public:
    static constexpr int kTitleLength = 128;

    // The title is cut to kTitleLength - 1 characters; the icon is the window's big icon (none when null),
    // the application's (102) unless told otherwise.
    explicit CWVexoResultsThread(const wchar_t* title, plat::Xpm icon = res::kIconApplication);
    ~CWVexoResultsThread() override;

    const std::wstring& GetWindowTitle() const { return m_title; }
    // The window, once InitInstance has made it (tests look at it after a waiting request).
    CWVexoResults* GetWindow() const { return m_window.get(); }

protected:
    // The window of this thread, made in the thread.
    virtual std::unique_ptr<CWVexoResults> MakeWindow() { return std::make_unique<CWVexoResults>(); }

    bool InitInstance() override;
    const char* GetThreadName() const override { return "CWVexoResultsThread"; }
    void OnQueueMessage(const CWQueueMessage& message) override;
    void ServeGetParam(CWGetSetData* request) override;
    void ServeSetParam(CWGetSetData* request) override;
    void ServeSetParamNoWait(CWGetSetData* request) override;
    void OnMsgSaveSettings(CKAppSettings* settings) override;
    void OnMsgRecallSettings(CKAppSettings* settings) override;

private:
    std::unique_ptr<CWVexoResults> m_window;
    plat::Xpm m_icon;
    std::wstring m_title;
};
