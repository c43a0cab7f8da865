/*
 * Builds the settings a demonstration starts with for a given screen and writes them into an
 * existing settings file. FitToScreen puts the main window over the whole available area. It then
 * takes the client area left inside that frame, after the window manager's margins and the menu,
 * toolbar and status bar, and tiles every display window into it. WriteFitted reads the whole file
 * into memory first and then rebuilds it through a CKAppSettings replacement. Matched keys get
 * their new rectangles and other lines are copied verbatim; on any CKError the replacement is
 * dropped before rethrowing.
 */
#include "tools/demoscreen/ScreenFit.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "app/CKWindowTiling.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "platform/FrameMetrics.h"
#include "platform/Text.h"

namespace demoscreen {

namespace {

// StartReplacement writes this header itself, so a first line equal to it is skipped rather than
// copied, which would leave two headers.
constexpr char kHeader[] = "Settings File v1";

// The main window's frame as the application makes it: a menu bar, the toolbar docked at its top and the
// status bar.
constexpr plat::FrameLayout kMainFrame{.child = false, .menu = true, .toolbar = true, .statusBar = true};

// Opens the file for each line. A failed fprintf or a failed fclose both raise, so a short write
// is not missed.
void AppendLine(CKAppSettings* settings, const std::string& line) {
    FILE* f = settings->OpenFileForAppending();
    bool failed = std::fprintf(f, "%s\n", line.c_str()) < 0;
    if (std::fclose(f) != 0)
        failed = true;
    if (failed)
        throw new CKError("Error writing to settings file.");
}

}  // namespace

std::vector<FittedRect> FitToScreen(const RECT& available, const FrameMargins& margins) {
    std::vector<FittedRect> fitted{{L"MainWindow:Rect", available}};
    // The frame's own rectangle is what lies inside the window manager's decorations.
    const RECT inner{available.left + margins.left, available.top + margins.top,
                     available.right - margins.right, available.bottom - margins.bottom};
    // Every window is marked visible, so the tiling places all of them.
    CKWindowTiling::Visibility visible;
    visible.fill(true);
    const std::vector<const CWVexoWindow*> windows = CWVexoWindowTable::TilingOrder();
    // p.window indexes the tiling order, which is why each placement's prefix is looked up in that
    // same table.
    for (const CKWindowTiling::Placement& p :
         CKWindowTiling::Tile(visible, plat::FrameMetrics::FreeClientRect(inner, kMainFrame)))
        fitted.push_back({std::wstring(windows[p.window]->prefix) + L"Window rect", p.rect});
    return fitted;
}

void WriteFitted(const std::wstring& path, const std::vector<FittedRect>& rects) {
    std::vector<std::string> lines;
    {
        std::ifstream in(FileSystemName(path), std::ios::binary);
        if (!in)
            throw new CKError("Error opening settings file.");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (in.bad())
            throw new CKError("Error reading settings file.");
    }
    CKAppSettings settings;
    std::vector<bool> written(rects.size(), false);
    try {
        settings.StartReplacement(path.c_str());  // writes the header line
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == 0 && lines[i] == kHeader)
                continue;
            // The key is the text before " = ", for example "MainWindow:Rect" from
            // "MainWindow:Rect = ...". A line without " = " yields npos, so the whole line becomes
            // the key.
            const std::string key = lines[i].substr(0, lines[i].find(" = "));
            const auto it = std::find_if(rects.begin(), rects.end(),
                                         [&](const FittedRect& r) { return plat::ToUtf8(r.key) == key; });
            if (it == rects.end()) {
                AppendLine(&settings, lines[i]);
                continue;
            }
            settings.SetValue(it->key.c_str(), it->rect);
            written[it - rects.begin()] = true;
        }
        // Keys the file never contained are added after all kept lines, in the order of rects.
        for (std::size_t r = 0; r < rects.size(); ++r)
            if (!written[r])
                settings.SetValue(rects[r].key.c_str(), rects[r].rect);
        if (!settings.FinishReplacement())
            throw new CKError("Error writing to settings file.");
    } catch (CKError* e) {
        // Dropping the replacement leaves the original file in place; the same CKError pointer is
        // rethrown with this function added to its call stack.
        settings.DropReplacement();
        e->AddToCallStack("demoscreen::WriteFitted");
        throw;
    }
}

}  // namespace demoscreen
