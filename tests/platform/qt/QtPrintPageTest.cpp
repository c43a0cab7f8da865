// The Qt display server's printed page and file filters as the user gets them: a page the owner drew in
// the printer's pixels lands on the paper 1:1 (read back by poppler), and a filter whose description
// already names its patterns shows them once.
#include <QFileDialog>
#include <QLineEdit>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/qt/QtFileDialog.h"
#include "tests/platform/qt/QtTestSupport.h"

using namespace plat;
using guitest::Inbox;
using guitest::OpenWindow;
using test::PumpQtUntil;

namespace {

using QtPrintPageTest = guitest::QtDisplayFixture;

TEST_F(QtPrintPageTest, APageDrawnInPrinterPixelsLandsOnThePaperOneToOne) {
    if (!guitest::HasPoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("square.pdf");
    Inbox owner;
    display->PrintDialog(1, owner.queue, 0);
    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QPrintDialog>()) != nullptr; }));
    if (!guitest::PrintToPdf(dialog, pdf))
        GTEST_SKIP() << "this print dialog has no file output";
    // The printable area's corner on the page, in points.
    const QPointF corner = dialog->printer()->pageLayout().paintRect(QPageLayout::Point).topLeft();
    dialog->accept();
    const Msg* reply = owner.WaitFor(kWmModalReply, 1);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->lParam, IDOK);
    const PrintInfo info = std::any_cast<PrintInfo>(reply->payload);
    ASSERT_NE(info.dpiX, QPicture().logicalDpiX());  // the picture records at a resolution of its own

    // A black square of one inch, one inch right of and below the printable area's corner.
    PrintFilledRect(2, owner.queue, info.printer, L"Square",
                    QRect(info.dpiX, info.dpiY, info.dpiX, info.dpiY), Qt::black);
    const Msg* printed = owner.WaitFor(kWmModalReply, 2);
    ASSERT_NE(printed, nullptr);
    ASSERT_EQ(printed->lParam, IDOK);

    // At 72 dpi a pixel is a point.
    const QImage page = guitest::PdfPage(pdf, 72);
    ASSERT_FALSE(page.isNull());
    const QRect ink = guitest::InkBox(page);
    EXPECT_NEAR(ink.width(), 72, 1);
    EXPECT_NEAR(ink.height(), 72, 1);
    EXPECT_NEAR(ink.left(), corner.x() + 72, 1);
    EXPECT_NEAR(ink.top(), corner.y() + 72, 1);
}

TEST_F(QtPrintPageTest, AFilterNamesItsPatternsOnce) {
    Inbox owner;
    FileDialogRequest request;
    request.save = true;
    request.fileName = L"plot.png";
    request.filters = {{L"Bitmap Files (*.bmp)", L"*.bmp"},
                       {L"IQ Files (*.iqbin;*.iqtxt)", L"*.iqbin;*.iqtxt"},
                       {L"PNG image", L"*.png"}};
    request.filterIndex = 3;
    display->FileDialog(3, owner.queue, request);
    QtFileDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({"Bitmap Files (*.bmp)", "IQ Files (*.iqbin *.iqtxt)", "PNG image (*.png)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "PNG image (*.png)");
    dialog->reject();
    ASSERT_NE(owner.WaitFor(kWmModalReply, 3), nullptr);
}

}  // namespace
