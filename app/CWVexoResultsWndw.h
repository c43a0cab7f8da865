// The "Results" window: a child frame of the main window that shows the last measured values as a table of
// text lines. It belongs to the results thread, draws through its off-screen surface and posts
// the finished image to the display server; closing it only hides it. Its context menu copies the table
// as an image or as text, saves it as an image file and sets the font size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dsp/CWVexoResultsData.h"
#include "platform/Display.h"
#include "platform/PixelBuffer.h"
#include "platform/Window.h"
#include "plotting/CWFont.h"
#include "plotting/CWOffScreenDC.h"

enum CWVexoResultsCommand {
    kCmdResultsCopyImage = 37101,
    kCmdResultsSaveImage = 37102,
    kCmdResultsCopyText = 37103,
    kCmdResultsFontSize14 = 37104,
    kCmdResultsFontSize16 = 37105,
    kCmdResultsFontSize18 = 37106,
    kCmdResultsFontSize20 = 37107,
};

class CWVexoResultsWndw : public plat::Window {
public:
    static constexpr RECT kInitialRect{100, 100, 500, 500};  // main-window client coordinates
    static constexpr int kFontSizes[4] = {14, 16, 18, 20};
    static constexpr int kDefaultFontSize = 16;
    // The values start at the first tab stop (140 from the tab origin at x = 1).
    static constexpr int kTextLeft = 5;
    static constexpr int kTabOrigin = 1;
    static constexpr int kTabStops[2] = {140, 240};

    CWVexoResultsWndw();
    ~CWVexoResultsWndw() override;

    // Creates the frame, hidden, at kInitialRect with the caption, system menu, sizing border and maximise
    // box, and makes the fonts, the surface (at the client size) and the context menu. False when there is
    // no display server.
    bool Create(const std::wstring& title, plat::Xpm icon);
    plat::LRESULT WindowProc(const plat::Msg& msg) override;

    // Draws the table into dc (with the font of the current size) and/or appends its text to a buffer of
    // length characters; nothing without either.
    void DrawResults(CWOffScreenDC* dc, std::wstring* text, int length);

    int GetFontSize() const { return m_fontSize; }
    // The nearest of 14, 16, 18 and 20; a tie goes to the larger size.
    static int SnapFontSize(int size);
    // The context menu as it stands, with the check mark on the current size.
    const std::vector<plat::MenuItem>& GetMenu() const { return m_menu; }

    // Writes an image of the window's outer size (frame and caption included), white, with the table at
    // its top left, in the format the path's extension names; "Error saving image file." when it fails.
    void SaveImageFile(const std::wstring& path);

protected:
    // Zeroes the record and clears the surface, then draws again.
    void ClearResults();
    // Draws the table again from the record and posts the image.
    void Invalidate();
    void ShowWindow(bool show, bool activate);
    bool IsVisible() const { return m_visible; }
    // Moves and sizes the window (z-order unchanged), within the limit rectangle.
    void MoveWindow(const RECT& rect);
    void SetLimitRect(const RECT& rect);
    // The window's rectangle in main-window client coordinates, as the display server last reported it
    // (or as this window last set it).
    RECT GetWindowRect() const { return m_windowRect; }
    // Takes a size of 14, 16, 18 or 20, renews the check marks and draws again; nothing when unchanged.
    void SetFontSize(int size);

    CWVexoResultsData m_results;

private:
    void OnSize(int width, int height);
    void OnRButtonDown(int x, int y);
    void OnCommand(int id);
    void OnCopyImage();
    void OnSaveImage();
    void OnCopyText();
    void BuildMenu();
    void Paint();
    // The table drawn at the top left of a white surface of the size.
    std::unique_ptr<CWOffScreenDC> DrawImage(int width, int height);

    RECT m_limitRect{0, 0, 0, 0};
    std::vector<plat::MenuItem> m_menu;
    int m_fontSize = kDefaultFontSize;
    std::vector<CWFont> m_fonts;  // one for each of kFontSizes
    std::unique_ptr<CWOffScreenDC> m_surface;

    bool m_visible = false;
    RECT m_windowRect = kInitialRect;
};
