// The results window's pixels against a table drawn here with QPainter alone, at fixed places in fixed
// fonts for each of the four sizes. The window, its "Copy Image" and its "Save Image" must all give
// exactly that image.
#include "app/CWVexoResultsWndw.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <filesystem>
#include <string>

#include "app/CWVexoResultsTable.h"
#include "tests/app/ResultsTestSupport.h"

namespace {

::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new resultstest::QtApplicationEnvironment);

class ResultsWndw : public CWVexoResultsWndw {
public:
    using CWVexoResultsWndw::Invalidate;
    using CWVexoResultsWndw::m_results;
    using CWVexoResultsWndw::MoveWindow;
    using CWVexoResultsWndw::SetFontSize;
};

// The table as the layout rule places it, with the font of each size written down here: labels at x = 5,
// values at x = 141 (tab stop 140 from the tab origin 1), one cell height per row. The face is DejaVu
// Sans (the installed stand-in for "MS Shell Dlg"), unantialiased, at the largest pixel size whose
// ascent plus descent fits the cell; at 18 and 20 it is narrowed in steps of 2 % until the widest label
// ("Range Resolution") ends 6 pixels or more short of the value column. The figures were measured once
// with Qt's font metrics, apart from the code under test; its labels then end at x = 109, 127, 133 and
// 134.
struct SizeFont {
    int cellHeight;
    int pixelSize;
    int stretch;  // % of the face's width
    int ascent;   // pixels above the baseline
};
constexpr SizeFont kSizeFonts[] = {{14, 12, 100, 11}, {16, 14, 100, 13}, {18, 15, 98, 14}, {20, 17, 84, 16}};
constexpr int kLabelLeft = 5;
constexpr int kValueLeft = 141;
constexpr int kLabelsEndBefore = kValueLeft - 6;

QFont ReferenceFont(const SizeFont& size) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(size.pixelSize);
    font.setStretch(size.stretch);
    return font;
}

QImage ReferenceImage(const CWVexoResultsData& data, const SizeFont& size, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter painter(&image);
    painter.setFont(ReferenceFont(size));
    painter.setPen(QColor(0, 0, 0));
    for (int line = 0; line < CWVexoResultsTable::kNumLines; ++line) {
        const std::wstring text = CWVexoResultsTable::FormatLine(data, line);
        const size_t tab = text.find(L'\t');
        const int baseline = CWVexoResultsTable::GetRow(line) * size.cellHeight + size.ascent;
        painter.drawText(kLabelLeft, baseline, QString::fromStdWString(text.substr(0, tab)));
        if (tab != std::wstring::npos && tab + 1 < text.size())
            painter.drawText(kValueLeft, baseline, QString::fromStdWString(text.substr(tab + 1)));
    }
    return image;
}

// Pixels that differ, alpha aside.
int Differences(const plat::PixelBuffer& image, const QImage& reference) {
    if (image.Width() != reference.width() || image.Height() != reference.height())
        return -1;
    int different = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            different += (image.Pixel(x, y) | 0xFF000000u) != (reference.pixel(x, y) | 0xFF000000u);
    return different;
}

CWVexoResultsData Record() {
    CWVexoResultsData data;
    data.valid = 1;
    data.carrierFrequency = 2.45e9;
    data.chirpBandwidth = 20e6;
    data.chirpDuration = 9.993e-6;
    data.rangeResolution = 7.4948f;
    data.maximumRange = 9993.08f;
    data.timeDelay = 1.994e-6;
    data.rangeAtPeak = 298.9;
    return data;
}

struct ResultsWndwDrawing : ::testing::Test {
    void SetUp() override {
        plat::Display::Install(&display);
        ASSERT_TRUE(window.Create(L"Results", kIcon));
        dir = std::filesystem::temp_directory_path() / ("vexo_results_wndw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    plat::SharedImage Shown() { return display.WindowState(window.GetHwnd()).image; }
    void Command(int id) {
        window.WindowProc(plat::Msg{window.GetHwnd(), plat::WM_COMMAND, plat::MakeWParam(id, 0), 0});
    }

    static constexpr const char* kIconRows[] = {"1 1 1 1", ". c #000000", "."};
    static constexpr plat::Xpm kIcon = kIconRows;

    resultstest::RecordingDisplay display;
    ResultsWndw window;
    std::filesystem::path dir;
};

TEST_F(ResultsWndwDrawing, TheWindowCopyAndSavedImageAreTheReferenceTableAtEverySize) {
    const RECT rect{20, 30, 470, 330};
    window.MoveWindow(rect);
    struct Case {
        CWVexoResultsData data;
        const char* name;
    };
    const Case cases[] = {{CWVexoResultsData(), "empty"}, {Record(), "measured"}};
    for (const Case& c : cases)
        for (const SizeFont& size : kSizeFonts) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.cellHeight));
            window.m_results = c.data;
            window.SetFontSize(size.cellHeight);
            window.Invalidate();
            plat::SharedImage shown = Shown();
            ASSERT_TRUE(shown);
            // Every label ends short of the value column, whatever the reference shows.
            EXPECT_EQ(resultstest::DarkPixels(*shown, kLabelsEndBefore, 0, kValueLeft, shown->Height()), 0);
            EXPECT_EQ(Differences(*shown, ReferenceImage(c.data, size, shown->Width(), shown->Height())), 0);

            Command(kCmdResultsCopyImage);
            ASSERT_TRUE(display.ClipboardImage());
            EXPECT_EQ(Differences(*display.ClipboardImage(),
                                  ReferenceImage(c.data, size, shown->Width(), shown->Height())),
                      0);

            const std::filesystem::path path =
                dir / (std::string(c.name) + std::to_string(size.cellHeight) + ".png");
            window.SaveImageFile(path.wstring());
            QImage saved(QString::fromStdString(path.string()));
            ASSERT_FALSE(saved.isNull());
            const QImage reference = ReferenceImage(c.data, size, RectWidth(rect), RectHeight(rect));
            EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), reference);
        }
}

}  // namespace
