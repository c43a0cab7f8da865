// The results window's pixels against a table drawn here with QPainter alone: labels at x = 5 on their
// rows, values at the first tab stop right of the label, black, unantialiased, in DejaVu Sans narrowed at
// the larger sizes until every label ends 6 pixels short of that stop. The window, its "Copy Image" and
// its "Save Image" must all give exactly that image.
#include "app/CWVexoResultsWndw.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/CWVexoResultsTable.h"
#include "platform/qtgui/QtFonts.h"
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

QString Label(const std::wstring& line) {
    return QString::fromStdWString(line.substr(0, line.find(L'\t')));
}

QFont ReferenceFont(int size) {
    QFont font = plat::FontByPixelHeight(L"MS Shell Dlg", size);
    const int room = 1 + 140 - 6 - 5;
    auto widest = [&] {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (int line = 0; line < CWVexoResultsTable::kNumLines; ++line)
            widest = std::max(widest, metrics.horizontalAdvance(
                                          Label(CWVexoResultsTable::FormatLine(CWVexoResultsData(), line))));
        return widest;
    };
    for (int stretch = 100; stretch > 50 && widest() > room; stretch -= 2)
        font.setStretch(stretch - 2);
    return font;
}

QImage ReferenceImage(const CWVexoResultsData& data, int size, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter painter(&image);
    const QFont font = ReferenceFont(size);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    const QFontMetrics metrics(font, &image);
    for (int line = 0; line < CWVexoResultsTable::kNumLines; ++line) {
        const std::wstring text = CWVexoResultsTable::FormatLine(data, line);
        const size_t tab = text.find(L'\t');
        const int baseline = CWVexoResultsTable::GetRow(line) * size + metrics.ascent();
        const QString label = Label(text);
        painter.drawText(5, baseline, label);
        const int end = 5 + metrics.horizontalAdvance(label);
        int x = end + metrics.horizontalAdvance(QLatin1Char(' '));
        for (int stop : {141, 241})
            if (stop > end) {
                x = stop;
                break;
            }
        if (tab != std::wstring::npos && tab + 1 < text.size())
            painter.drawText(x, baseline, QString::fromStdWString(text.substr(tab + 1)));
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
        for (int size : CWVexoResultsWndw::kFontSizes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size));
            window.m_results = c.data;
            window.SetFontSize(size);
            window.Invalidate();
            plat::SharedImage shown = Shown();
            ASSERT_TRUE(shown);
            EXPECT_EQ(Differences(*shown, ReferenceImage(c.data, size, shown->Width(), shown->Height())), 0);

            Command(kCmdResultsCopyImage);
            ASSERT_TRUE(display.ClipboardImage());
            EXPECT_EQ(Differences(*display.ClipboardImage(),
                                  ReferenceImage(c.data, size, shown->Width(), shown->Height())),
                      0);

            const std::filesystem::path path = dir / (std::string(c.name) + std::to_string(size) + ".png");
            window.SaveImageFile(path.wstring());
            QImage saved(QString::fromStdString(path.string()));
            ASSERT_FALSE(saved.isNull());
            const QImage reference = ReferenceImage(c.data, size, RectWidth(rect), RectHeight(rect));
            EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), reference);
        }
}

}  // namespace
