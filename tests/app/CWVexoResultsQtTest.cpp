// The results window on the Qt display server (offscreen): it shows the table inside the main window,
// and its Copy Text and Copy Image reach the application's clipboard. A grab of the main window is
// written to the build folder ("results-window.png") to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <filesystem>

#include "app/CWVexoMessageIds.h"
#include "app/CWVexoResultsTable.h"
#include "app/CWVexoResultsThread.h"
#include "platform/qt/QtChildFrame.h"
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtDisplay.h"
#include "tests/app/ResultsTestSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/qt/QtWaitSupport.h"
#include "ui/CWThreadMessages.h"

namespace {

// Converts an image to RGB32 and copies it pixel by pixel, row-major at y times width plus x, into
// a pixel buffer with alpha forced opaque, so that a widget grab and a clipboard image compare on
// colour alone.
plat::SharedImage ToBuffer(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    auto buffer = std::make_shared<plat::PixelBuffer>(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            buffer->Bits()[static_cast<size_t>(y) * image.width() + x] = image.pixel(x, y) | 0xFF000000u;
    return buffer;
}

}  // namespace

TEST(CWVexoResultsQt, TheTableIsShownInTheMainWindowAndCopiedToTheClipboard) {
    // Uses the offscreen platform only when none is set, so a caller's choice stands.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both must outlive it.
    int argc = 1;
    char name[] = "CWVexoResultsQtTest";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    {
        plat::QtDisplay display;
        plat::Display::Install(&display);
        test::RecordingWindow mainWindow;
        plat::FrameDesc desc;
        desc.title = L"Ambrel Vexo";
        desc.rect = RECT{10, 50, 810, 650};
        // The main window's frame is served by the current thread's message queue, which the Qt
        // pumping below drives.
        display.CreateFrame(mainWindow.GetHwnd(), plat::MessageQueue::ForCurrentThread(), desc);
        plat::SetMainWindow(mainWindow.GetHwnd());

        auto* thread = new CWVexoResultsThread(L"Results");
        ASSERT_TRUE(thread->Start());
        // Pumps Qt until the main window has received exactly one thread-ready message.
        ASSERT_TRUE(test::PumpQtUntil([&] { return mainWindow.Count(kWmThreadReady) == 1; }));
        const plat::HWND hwnd = thread->GetWindow()->GetHwnd();

        CWVexoResultsData data;
        data.carrierFrequency = 2.4e9;
        data.chirpBandwidth = 20e6;
        data.chirpDuration = 1e-5;
        data.rangeResolution = 7.4948f;
        data.maximumRange = 9993.08f;
        data.timeDelay = 1.0007e-6;
        data.rangeAtPeak = 150.0;
        // The data is set first, then a redraw and a show are queued in that order.
        thread->SetParam(static_cast<void*>(&data), kResultsParamData);
        thread->PutMessage(kMsgResultsRedraw);
        thread->PutMessage(kMsgResultsShow, 1);

        plat::QtChildFrame* frame = nullptr;
        // Polls until the window's widget is a visible child frame.
        ASSERT_TRUE(test::PumpQtUntil([&] {
            frame = dynamic_cast<plat::QtChildFrame*>(display.WidgetOf(hwnd));
            return frame && frame->isVisible();
        }));
        EXPECT_EQ(frame->windowTitle(), "Results");
        QWidget* client = frame->Client();
        // The drawing reaches the screen: text in the band of every row but row 5.
        QImage shown;
        // Waits until the band of row 7, pixels 112 to 128, has dark pixels, so the last row has
        // been painted.
        ASSERT_TRUE(test::PumpQtUntil([&] {
            shown = client->grab().toImage();
            plat::SharedImage probe = ToBuffer(shown);
            return resultstest::DarkPixels(*probe, 0, 7 * 16, 300, 8 * 16) > 0;
        }));
        plat::SharedImage probe = ToBuffer(shown);
        // Rows are taken as 16 pixels high across the first 300 pixels.
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(resultstest::DarkPixels(*probe, 0, row * 16, 300, (row + 1) * 16) > 0, row != 5) << row;

        // Copy Text and Copy Image, as the popup's commands.
        std::wstring expected;
        // The expected clipboard text is built by the table's AppendText from the same data.
        CWVexoResultsTable::AppendText(data, &expected, CWVexoResultsTable::kTextBufferLength);
        // Posts the command as WM_COMMAND with its id in the low word, as a popup command would
        // arrive.
        plat::PostMessage(hwnd, plat::WM_COMMAND, plat::MakeWParam(kCmdResultsCopyText, 0));
        EXPECT_TRUE(test::PumpQtUntil(
            [&] { return QGuiApplication::clipboard()->text().toStdWString() == expected; }));
        plat::PostMessage(hwnd, plat::WM_COMMAND, plat::MakeWParam(kCmdResultsCopyImage, 0));
        QImage copied;
        EXPECT_TRUE(test::PumpQtUntil([&] {
            copied = QGuiApplication::clipboard()->image();
            return !copied.isNull();
        }));
        // Same size as the grab, then every pixel is compared against it.
        ASSERT_EQ(copied.size(), shown.size());
        plat::SharedImage copy = ToBuffer(copied);
        int different = 0;
        for (int y = 0; y < copy->Height(); ++y)
            for (int x = 0; x < copy->Width(); ++x)
                different += copy->Pixel(x, y) != probe->Pixel(x, y);
        EXPECT_EQ(different, 0);

        // A picture of it to look at.
        QWidget* main = display.WidgetOf(mainWindow.GetHwnd());
        ASSERT_NE(main, nullptr);
        // Saved in the current directory, for a person to look at.
        main->grab().save(
            QString::fromStdString((std::filesystem::current_path() / "results-window.png").string()));

        // The results thread is ended and deleted before the main window and the display are torn
        // down.
        thread->PutMessage(kMsgQuit);
        test::JoinWithin(*thread, "the results thread after its quit");
        delete thread;
        display.DestroyWindow(mainWindow.GetHwnd());
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
    }
}
