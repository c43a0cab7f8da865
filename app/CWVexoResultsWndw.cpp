/*
 * Draws the results record as a text table onto an off-screen surface and hands the image to the
 * display server, which shows it in a child frame of the main window. Create makes the hidden
 * frame, one font per menu size, the surface and the menu, then paints once. DrawResults is the
 * single drawing path: the screen, the copied and saved images and the copied text all take their
 * lines from CWVexoResultsTable. Right-click popups and WM_COMMAND both end in OnCommand.
 */
#include "app/CWVexoResultsWndw.h"

#include <algorithm>
#include <cstdlib>

#include "app/CWVexoResultsTable.h"
#include "core/CKError.h"
#include "platform/FrameMetrics.h"
#include "platform/MessageQueue.h"
#include "plotting/CWColors.h"
#include "plotting/CWImageFile.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFFu;

// The font of a cell height (ascent + descent): the lines, drawn one cell height apart, never overlap.
// The installed face is wider than the one the table was laid out for, so at the larger sizes it is
// narrowed until every label ends short of the first tab stop: the values then stand in one column at
// every size.
CWFont MakeFont(int cellHeight) {
    // Only the text before each tab is kept, so the values of the default record play no part in
    // the fitting.
    std::vector<std::wstring> labels;
    for (int line = 0; line < CWVexoResultsTable::kNumLines; ++line) {
        const std::wstring text = CWVexoResultsTable::FormatLine(CWVexoResultsData(), line);
        labels.push_back(text.substr(0, text.find(L'\t')));
    }
    constexpr int kGap = 6;
    // The width from the text's left edge to the first stop, less the gap: 1 + 140 - 6 - 5 = 130
    // pixels for the longest label.
    const int room =
        CWVexoResultsWndw::kTabOrigin + CWVexoResultsWndw::kTabStops[0] - kGap - CWVexoResultsWndw::kTextLeft;
    return CWFont::ByPixelHeight(L"MS Shell Dlg", cellHeight).NarrowedToFit(labels, room);
}

// Index into m_fonts, which Create fills in kFontSizes order (14, 16, 18, 20); 16 and any unlisted
// size take index 1.
int FontIndex(int size) {
    switch (size) {
        case 14:
            return 0;
        case 18:
            return 2;
        case 20:
            return 3;
        default:
            return 1;
    }
}

}  // namespace

CWVexoResultsWndw::CWVexoResultsWndw() = default;

CWVexoResultsWndw::~CWVexoResultsWndw() {
    if (GetHwnd() != 0) {
        if (plat::Display* display = plat::Display::Get())
            display->DestroyWindow(GetHwnd());
    }
}

bool CWVexoResultsWndw::Create(const std::wstring& title, plat::Xpm icon) {
    plat::Display* display = plat::Display::Get();
    if (!display)
        return false;
    Attach();
    plat::FrameDesc desc;
    desc.title = title;
    desc.rect = kInitialRect;
    desc.parent = plat::GetMainWindow();
    desc.visible = false;
    desc.icon = icon;
    desc.maximizeBox = true;
    desc.minimizeBox = false;
    desc.background = kWhite;
    display->CreateFrame(GetHwnd(), plat::MessageQueue::ForCurrentThread(), desc);
    display->SetCursorAreas(GetHwnd(), {}, plat::kCursorArrow);

    // Cleared first so that a second Create still holds exactly one font per size, at the indexes
    // FontIndex returns.
    m_fonts.clear();
    for (int size : kFontSizes)
        m_fonts.push_back(MakeFont(size));
    // The surface has the client size from the start, so the window can be drawn before it is shown.
    const RECT client = plat::FrameMetrics::ClientRect(kInitialRect, plat::FrameLayout{});
    m_surface = std::make_unique<CWOffScreenDC>();
    // At least 1 by 1, so a frame with no client area still gets a surface.
    m_surface->Initialize(std::max(RectWidth(client), 1), std::max(RectHeight(client), 1));
    BuildMenu();
    Paint();
    return true;
}

int CWVexoResultsWndw::SnapFontSize(int size) {
    // Candidates run in rising order and a tie replaces the best (<=), so the larger wins: 15
    // gives 16, 17 gives 18, 30 gives 20. The distances are taken in long long, so an int size
    // near its limits cannot overflow.
    int best = kFontSizes[0];
    for (int candidate : kFontSizes) {
        const long long distance = std::llabs(static_cast<long long>(size) - candidate);
        const long long bestDistance = std::llabs(static_cast<long long>(size) - best);
        if (distance <= bestDistance)
            best = candidate;
    }
    return best;
}

void CWVexoResultsWndw::BuildMenu() {
    m_menu.clear();
    m_menu.push_back({kCmdResultsCopyImage, L"Copy Image", {}, false});
    m_menu.push_back({kCmdResultsSaveImage, L"Save Image...", {}, false});
    m_menu.push_back({kCmdResultsCopyText, L"Copy Text", {}, false});
    m_menu.push_back({});
    // The four font ids follow kFontSizes in order, so id minus kCmdResultsFontSize14 indexes it,
    // as SetFontSize and OnCommand rely on.
    for (int i = 0; i < 4; ++i)
        m_menu.push_back({kCmdResultsFontSize14 + i,
                          L"Font size " + std::to_wstring(kFontSizes[i]),
                          {},
                          kFontSizes[i] == m_fontSize});
}

void CWVexoResultsWndw::SetFontSize(int size) {
    // Snapped first, so only a listed size is stored and both the check marks and FontIndex find
    // it.
    size = SnapFontSize(size);
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    for (plat::MenuItem& item : m_menu)
        if (item.id >= kCmdResultsFontSize14 && item.id <= kCmdResultsFontSize20)
            item.checked = kFontSizes[item.id - kCmdResultsFontSize14] == m_fontSize;
    Invalidate();
}

void CWVexoResultsWndw::DrawResults(CWOffScreenDC* dc, std::wstring* text, int length) {
    if (dc && !m_fonts.empty()) {
        const CWFont& font = m_fonts[FontIndex(m_fontSize)];
        // The line height is the font size in pixels, the cell height MakeFont built the font for,
        // so rows are 16 pixels apart at size 16.
        const int lineHeight = m_fontSize;
        const int ascent = dc->GetAscent(font);
        for (int line = 0; line < CWVexoResultsTable::kNumLines; ++line) {
            const std::wstring lineText = CWVexoResultsTable::FormatLine(m_results, line);
            // Tab expansion: the value starts at the first tab stop right of the label.
            const size_t tab = lineText.find(L'\t');
            const std::wstring label = lineText.substr(0, tab);
            const std::wstring value = tab == std::wstring::npos ? std::wstring() : lineText.substr(tab + 1);
            // Row r has its baseline at r times the line height plus the ascent: at size 16, row 2
            // sits at 32 + ascent.
            const int baseline = CWVexoResultsTable::GetRow(line) * lineHeight + ascent;
            dc->DrawText(kTextLeft, baseline, label, font, kColorBlack);
            const int end = kTextLeft + dc->GetTextWidth(label, font);
            // The fallback when the label reaches past every stop: one space width after its end.
            int x = end + dc->GetTextWidth(L" ", font);
            for (int stop : kTabStops) {
                // The first stop strictly right of the label's end wins: a label ending at x = 120
                // puts the value at 141, one ending at exactly 141 puts it at 241.
                if (kTabOrigin + stop > end) {
                    x = kTabOrigin + stop;
                    break;
                }
            }
            if (!value.empty())
                dc->DrawText(x, baseline, value, font, kColorBlack);
        }
    }
    // Text is appended apart from drawing, so OnCopyText passes a null dc and gets only the text.
    if (text && length > 0)
        CWVexoResultsTable::AppendText(m_results, text, length);
}

void CWVexoResultsWndw::Paint() {
    // Before Create has made the surface, or while it has no DC, painting does nothing.
    if (!m_surface || !m_surface->GetDC())
        return;
    // Cleared each time so that a shorter value leaves no trace of a longer one drawn before.
    m_surface->ClearToWindowColor();
    DrawResults(m_surface.get(), nullptr, 0);
    if (plat::Display* display = plat::Display::Get())
        display->PostImage(GetHwnd(), m_surface->ShareImage(), plat::POINT{0, 0});
}

void CWVexoResultsWndw::Invalidate() {
    Paint();
}

void CWVexoResultsWndw::ClearResults() {
    m_results = CWVexoResultsData();
    if (m_surface && m_surface->GetDC())
        m_surface->ClearToWindowColor();
    Invalidate();
}

void CWVexoResultsWndw::ShowWindow(bool show, bool activate) {
    plat::Display* display = plat::Display::Get();
    if (!display)
        return;
    if (show && !activate)
        display->ShowWindowNoActivate(GetHwnd());
    else
        display->ShowWindow(GetHwnd(), show);
    // Set here as well as on WM_SHOWWINDOW, so IsVisible answers correctly before the notification
    // arrives.
    m_visible = show;
}

void CWVexoResultsWndw::MoveWindow(const RECT& rect) {
    // Where the display server will put it, known before its move notification comes back.
    m_windowRect = plat::LimitRect(rect, m_limitRect);
    if (plat::Display* display = plat::Display::Get())
        display->MoveWindow(GetHwnd(), rect);
}

void CWVexoResultsWndw::SetLimitRect(const RECT& rect) {
    m_limitRect = rect;
    if (plat::Display* display = plat::Display::Get())
        display->SetWindowLimit(GetHwnd(), rect);
}

void CWVexoResultsWndw::OnSize(int width, int height) {
    // A zero width or height keeps the old surface, and a size event that comes before Create
    // finds no surface and is ignored.
    if (width == 0 || height == 0 || !m_surface)
        return;
    try {
        m_surface->SetSize(width, height);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResultsWndw::OnSize");
        throw;
    }
    Invalidate();
}

void CWVexoResultsWndw::OnRButtonDown(int x, int y) {
    const int command = plat::TrackPopupMenu(GetHwnd(), plat::POINT{x, y}, m_menu);
    // Zero or below means nothing was chosen from the popup.
    if (command > 0)
        OnCommand(command);
}

void CWVexoResultsWndw::OnCommand(int id) {
    switch (id) {
        case kCmdResultsCopyImage:
            OnCopyImage();
            break;
        case kCmdResultsSaveImage:
            OnSaveImage();
            break;
        case kCmdResultsCopyText:
            OnCopyText();
            break;
        case kCmdResultsFontSize14:
        case kCmdResultsFontSize16:
        case kCmdResultsFontSize18:
        case kCmdResultsFontSize20:
            SetFontSize(kFontSizes[id - kCmdResultsFontSize14]);
            break;
        default:
            break;
    }
}

std::unique_ptr<CWOffScreenDC> CWVexoResultsWndw::DrawImage(int width, int height) {
    auto image = std::make_unique<CWOffScreenDC>();
    image->Initialize(std::max(width, 1), std::max(height, 1));
    DrawResults(image.get(), nullptr, 0);
    return image;
}

void CWVexoResultsWndw::OnCopyImage() {
    plat::Display* display = plat::Display::Get();
    if (!display || !m_surface)
        return;
    display->SetClipboardImage(DrawImage(m_surface->GetWidth(), m_surface->GetHeight())->ShareImage());
}

void CWVexoResultsWndw::OnCopyText() {
    plat::Display* display = plat::Display::Get();
    if (!display)
        return;
    std::wstring text;
    // The 2048-character buffer lets the copied text hold at most 2047 characters.
    DrawResults(nullptr, &text, CWVexoResultsTable::kTextBufferLength);
    display->SetClipboardText(text);
}

void CWVexoResultsWndw::OnSaveImage() {
    std::wstring path;
    if (!AskImageSavePath(L"Meas results.png", 4, &path))
        return;
    try {
        SaveImageFile(path);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoResultsWndw::OnSaveImage");
        throw;
    }
}

void CWVexoResultsWndw::SaveImageFile(const std::wstring& path) {
    // The window's outer size, frame and caption included.
    if (!DrawImage(RectWidth(m_windowRect), RectHeight(m_windowRect))->SaveImageFile(path))
        throw new CKError("Error saving image file.", "CWVexoResultsWndw::SaveImageFile");
}

plat::LRESULT CWVexoResultsWndw::WindowProc(const plat::Msg& msg) {
    try {
        switch (msg.message) {
            case plat::WM_SIZE:
                OnSize(plat::PointX(msg.lParam), plat::PointY(msg.lParam));
                break;
            case plat::WM_MOVE:
                // The move notification carries the frame's rectangle, which GetWindowRect and
                // SaveImageFile then use.
                m_windowRect = msg.rect;
                break;
            case plat::WM_SHOWWINDOW:
                m_visible = msg.wParam != 0;
                break;
            case plat::WM_CLOSE:
                // Closing only hides the window, so the thread and the record live on and a later
                // show finds them unchanged.
                ShowWindow(false, false);
                break;
            case plat::WM_LBUTTONDOWN:
                if (plat::Display* display = plat::Display::Get())
                    display->RaiseWindow(GetHwnd());
                break;
            case plat::WM_RBUTTONDOWN:
                OnRButtonDown(plat::PointX(msg.lParam), plat::PointY(msg.lParam));
                break;
            case plat::WM_COMMAND:
                OnCommand(plat::LowWord(msg.wParam));
                break;
            default:
                break;
        }
    } catch (CKError* e) {
        // Every CKError from a handler is shown here and the message still answers 0, so none
        // leaves the window procedure.
        CKError::ShowError(e);
    }
    return 0;
}
