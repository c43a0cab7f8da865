#include "app/CWVexoResultsWndw.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/CWVexoResultsTable.h"
#include "core/CKError.h"
#include "platform/FrameMetrics.h"
#include "platform/MessageQueue.h"
#include "platform/qtgui/QtFonts.h"
#include "plotting/CWImageFile.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFFu;

// The widest label of the table in the font.
int WidestLabel(const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int line = 0; line < CWVexoResultsTable::kNumLines; ++line) {
        const std::wstring text = CWVexoResultsTable::FormatLine(CWVexoResultsData(), line);
        widest = std::max(
            widest, metrics.horizontalAdvance(QString::fromStdWString(text.substr(0, text.find(L'\t')))));
    }
    return widest;
}

// The font of a cell height (ascent + descent): the lines, drawn one cell height apart, never overlap.
// The installed face is wider than the one the table was laid out for, so at the larger sizes it is
// narrowed until every label ends short of the first tab stop: the values then stand in one column at
// every size.
QFont MakeFont(int cellHeight) {
    QFont font = plat::FontByPixelHeight(L"MS Shell Dlg", cellHeight);
    constexpr int kGap = 6;
    const int room =
        CWVexoResultsWndw::kTabOrigin + CWVexoResultsWndw::kTabStops[0] - kGap - CWVexoResultsWndw::kTextLeft;
    for (int stretch = 100; qGuiApp && stretch > 50 && WidestLabel(font) > room; stretch -= 2)
        font.setStretch(stretch - 2);
    return font;
}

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

    for (size_t i = 0; i < m_fonts.size(); ++i)
        m_fonts[i] = MakeFont(kFontSizes[i]);
    // The surface has the client size from the start, so the window can be drawn before it is shown.
    const RECT client = plat::FrameMetrics::ClientRect(kInitialRect, plat::FrameLayout{});
    m_surface = std::make_unique<CWOffScreenDC>();
    m_surface->Initialize(std::max(RectWidth(client), 1), std::max(RectHeight(client), 1));
    BuildMenu();
    Paint();
    return true;
}

int CWVexoResultsWndw::SnapFontSize(int size) {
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
    for (int i = 0; i < 4; ++i)
        m_menu.push_back({kCmdResultsFontSize14 + i,
                          L"Font size " + std::to_wstring(kFontSizes[i]),
                          {},
                          kFontSizes[i] == m_fontSize});
}

void CWVexoResultsWndw::SetFontSize(int size) {
    size = SnapFontSize(size);
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    for (plat::MenuItem& item : m_menu)
        if (item.id >= kCmdResultsFontSize14 && item.id <= kCmdResultsFontSize20)
            item.checked = kFontSizes[item.id - kCmdResultsFontSize14] == m_fontSize;
    Invalidate();
}

void CWVexoResultsWndw::DrawResults(QPainter* dc, std::wstring* text, int length) {
    // Text needs the font database, which only a GUI application has (a test program may have none).
    if (!qGuiApp)
        dc = nullptr;
    if (!dc && !(text && length > 0))
        return;
    const QFont& font = m_fonts[FontIndex(m_fontSize)];
    const int lineHeight = m_fontSize;
    std::unique_ptr<QFontMetrics> metrics;
    if (dc) {
        dc->save();
        dc->setFont(font);
        dc->setPen(QColor(0, 0, 0));
        dc->setBackgroundMode(Qt::TransparentMode);
        metrics = std::make_unique<QFontMetrics>(font, dc->device());
    }
    for (int line = 0; dc && line < CWVexoResultsTable::kNumLines; ++line) {
        const std::wstring lineText = CWVexoResultsTable::FormatLine(m_results, line);
        {
            // Tab expansion: the value starts at the first tab stop right of the label.
            const size_t tab = lineText.find(L'\t');
            const QString label = QString::fromStdWString(lineText.substr(0, tab));
            const QString value =
                tab == std::wstring::npos ? QString() : QString::fromStdWString(lineText.substr(tab + 1));
            const int baseline = CWVexoResultsTable::GetRow(line) * lineHeight + metrics->ascent();
            dc->drawText(kTextLeft, baseline, label);
            const int end = kTextLeft + metrics->horizontalAdvance(label);
            int x = end + metrics->horizontalAdvance(QLatin1Char(' '));
            for (int stop : kTabStops) {
                if (kTabOrigin + stop > end) {
                    x = kTabOrigin + stop;
                    break;
                }
            }
            if (!value.isEmpty())
                dc->drawText(x, baseline, value);
        }
    }
    if (dc)
        dc->restore();
    if (text && length > 0)
        CWVexoResultsTable::AppendText(m_results, text, length);
}

plat::SharedImage CWVexoResultsWndw::ToSharedImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto buffer = std::make_shared<plat::PixelBuffer>(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height() && y < buffer->Height(); ++y)
        std::memcpy(buffer->Bits() + static_cast<size_t>(y) * buffer->Width(), rgb.constScanLine(y),
                    static_cast<size_t>(buffer->Width()) * 4);
    return buffer;
}

void CWVexoResultsWndw::Paint() {
    if (!m_surface || !m_surface->GetDC())
        return;
    m_surface->ClearToWindowColor();
    DrawResults(m_surface->GetDC(), nullptr, 0);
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

QImage CWVexoResultsWndw::DrawImage(int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(CWOffScreenDC::GetWindowColor());
    {
        QPainter painter(&image);
        DrawResults(&painter, nullptr, 0);
    }
    return image;
}

void CWVexoResultsWndw::OnCopyImage() {
    plat::Display* display = plat::Display::Get();
    if (!display || !m_surface)
        return;
    display->SetClipboardImage(ToSharedImage(DrawImage(m_surface->GetWidth(), m_surface->GetHeight())));
}

void CWVexoResultsWndw::OnCopyText() {
    plat::Display* display = plat::Display::Get();
    if (!display)
        return;
    std::wstring text;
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
    if (!SaveImage(DrawImage(RectWidth(m_windowRect), RectHeight(m_windowRect)), path))
        throw new CKError("Error saving image file.", "CWVexoResultsWndw::SaveImageFile");
}

plat::LRESULT CWVexoResultsWndw::WindowProc(const plat::Msg& msg) {
    try {
        switch (msg.message) {
            case plat::WM_SIZE:
                OnSize(plat::PointX(msg.lParam), plat::PointY(msg.lParam));
                break;
            case plat::WM_MOVE:
                m_windowRect = msg.rect;
                break;
            case plat::WM_SHOWWINDOW:
                m_visible = msg.wParam != 0;
                break;
            case plat::WM_CLOSE:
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
        CKError::ShowError(e);
    }
    return 0;
}
