// The Qt display server's services on the real widgets: the file dialog (Qt's own), the print dialog
// and printing, the clipboard, and a GUI thread that keeps running while every owner waits.
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPicture>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <functional>

#include <sys/stat.h>

#include <set>
#include <string>

#include "platform/Dialog.h"
#include "platform/Text.h"
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtFrame.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tests/support/AllKindsTemplate.h"
#include "tests/support/NameSupport.h"
#include "tests/support/WaitSupport.h"

using namespace plat;
using guitest::Inbox;
using guitest::OpenWindow;
using test::PumpQtUntil;

namespace {

using QtServicesTest = guitest::QtDisplayFixture;

TEST_F(QtServicesTest, FileDialogTellsAFilterChangeAndTakesTheOwnersNewName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString before = QDir::currentPath();
    Inbox owner;
    FileDialogRequest request;
    request.save = true;
    request.fileName = ToWString(dir.filePath("plot.png"));
    request.filters = {{L"PNG image", L"*.png"}, {L"Bitmap", L"*.bmp;*.dib"}};
    request.filterIndex = 1;
    request.overwritePrompt = true;
    display->FileDialog(77, owner.queue, request);
    QtFileDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog->isModal());  // the owner's windows are blocked by the server, nobody else's
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(dialog->selectedNameFilter(), "PNG image (*.png)");
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "plot.png");

    // The user picks the second filter; the owner answers with a new name while the dialog is open.
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    QTest::keyClick(types, Qt::Key_Down);
    const Msg* change = owner.WaitFor(kWmFileDialogFilter, 77);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->lParam, 2);
    display->SetFileDialogName(77, L"plot.bmp");
    ASSERT_TRUE(PumpQtUntil([&] { return name->text() == "plot.bmp"; }));
    EXPECT_EQ(owner.Find(kWmModalReply, 77), nullptr);

    dialog->accept();
    const Msg* reply = owner.WaitFor(kWmModalReply, 77);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->lParam, IDOK);
    EXPECT_EQ(QString::fromStdWString(reply->text), QDir(dir.path()).absoluteFilePath("plot.bmp"));
    EXPECT_EQ(reply->aux, 2);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(QtServicesTest, FileDialogTellsTheNameAsItStandsWhenTheTypeChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Inbox owner;
    FileDialogRequest request;
    request.fileName = ToWString(dir.filePath("plot.png"));
    request.filters = {{L"All images", L"*.png;*.bmp"}, {L"PNG image", L"*.png"}, {L"Bitmap", L"*.bmp"}};
    display->FileDialog(78, owner.queue, request);
    QtFileDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(name && types);

    // Each change tells the name in the field just before it, whatever the dialog itself makes of it;
    // the owner's answer lands in the field even while the user's focus is there.
    struct Case {
        QString typed;
        Qt::Key key;
        int filter;
        QString answer;
    };
    const Case cases[] = {
        {"scan.bmp", Qt::Key_Down, 2, "scan.png"},
        {"tone.png", Qt::Key_Down, 3, "tone.bmp"},
        {"wave", Qt::Key_Up, 2, "wave.png"},
        {"wave.bmp", Qt::Key_Home, 1, "wave.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        owner.Clear();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, c.typed);
        QTest::keyClick(types, c.key);
        const Msg* change = owner.WaitFor(kWmFileDialogFilter, 78);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->lParam, c.filter);
        EXPECT_EQ(QString::fromStdWString(change->text).toStdString(), c.typed.toStdString());
        name->setFocus();
        display->SetFileDialogName(78, ToWString(c.answer));
        EXPECT_TRUE(PumpQtUntil([&] { return name->text() == c.answer; })) << name->text().toStdString();
    }
    dialog->accept();
    const Msg* reply = owner.WaitFor(kWmModalReply, 78);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(QString::fromStdWString(reply->text).toStdString(),
              QDir(dir.path()).absoluteFilePath("wave.bmp").toStdString());
    EXPECT_EQ(reply->aux, 1);
}

// A name typed with a folder other than the one shown keeps its folder through type changes: the owner's
// rename changes only the extension, and the file written, the one asked about, and the name the next change
// starts from are all in the folder typed, also when the renamed file exists there and after an edit.
TEST_F(QtServicesTest, FileDialogTypeChangesKeepTheFolderTyped) {
    QTemporaryDir shown;
    QTemporaryDir typed;
    ASSERT_TRUE(shown.isValid() && typed.isValid());
    {
        QFile existing(typed.filePath("cc.iqtxt"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    Inbox owner;
    FileDialogRequest request;
    request.fileName = ToWString(shown.filePath("capture.iqbin"));
    request.filters = {{L"IQBin Files (*.iqbin)", L"*.iqbin"},
                       {L"IQTxt Files (*.iqtxt)", L"*.iqtxt"},
                       {L"VSA Text Files (*.txt)", L"*.txt"}};
    request.overwritePrompt = true;
    display->FileDialog(79, owner.queue, request);
    QtFileDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(name && types);
    const QString target = QDir(typed.path()).absoluteFilePath("cc");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, target);

    // The user picks the next type, the focus on the list of types; the owner puts that type's extension
    // on the name it was told, as it stood.
    auto changeType = [&](const QString& extension) {
        owner.Clear();
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        const Msg* change = owner.WaitFor(kWmFileDialogFilter, 79);
        if (!change)
            return false;
        const QString told = QString::fromStdWString(change->text);
        const QString renamed =
            told.left(told.lastIndexOf('.') > told.lastIndexOf('/') ? told.lastIndexOf('.') : told.size()) +
            extension;
        display->SetFileDialogName(79, ToWString(renamed));
        return PumpQtUntil([&] { return name->text().endsWith(extension); });
    };
    auto chosen = [&] {
        QCoreApplication::processEvents();  // what the dialog makes of the new name
        return dialog->selectedFiles().value(0).toStdString();
    };
    const std::string iqtxt = QDir(typed.path()).absoluteFilePath("cc.iqtxt").toStdString();
    ASSERT_TRUE(changeType(".iqtxt"));
    EXPECT_EQ(chosen(), iqtxt);

    // Return asks about that file, in the folder the dialog shows.
    dialog->accept();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (box = dialog->findChild<QMessageBox*>()) && box->isVisible(); }));
    EXPECT_TRUE(box->text().startsWith("cc.iqtxt already exists.")) << box->text().toStdString();
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath().toStdString(),
              QDir(typed.path()).canonicalPath().toStdString());
    QPointer<QMessageBox> asked(box);
    box->button(QMessageBox::No)->click();
    ASSERT_TRUE(PumpQtUntil([&] { return asked.isNull(); }));

    // An edit that leaves the name as it was leaves the file as it was.
    name->setFocus();
    name->end(false);
    QTest::keyClick(name, Qt::Key_A);
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(chosen(), iqtxt);

    // A second change works on the whole name again, and the answer is the file in the folder typed.
    ASSERT_TRUE(changeType(".txt"));
    EXPECT_EQ(chosen(), QDir(typed.path()).absoluteFilePath("cc.txt").toStdString());
    dialog->accept();
    const Msg* reply = owner.WaitFor(kWmModalReply, 79);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->lParam, IDOK);
    EXPECT_EQ(QString::fromStdWString(reply->text).toStdString(),
              QDir(typed.path()).absoluteFilePath("cc.txt").toStdString());
    EXPECT_EQ(reply->aux, 3);
}

TEST_F(QtServicesTest, FileDialogRefusesWhatTheRequestForbids) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath("old.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct Case {
        const char* what;
        QString name;
        int capacity;
        bool fileMustExist;
        bool overwrite;
        bool save;
    };
    const Case cases[] = {
        {"name longer than the capacity", dir.filePath("a-rather-long-name.png"), 20, false, false, true},
        {"file must exist", dir.filePath("missing.png"), 260, true, false, false},
        {"overwrite asks first", dir.filePath("old.png"), 260, false, true, true},
    };
    Inbox owner;
    uint64_t id = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        FileDialogRequest request;
        request.save = c.save;
        request.fileName = ToWString(c.name);
        request.capacity = c.capacity;
        request.fileMustExist = c.fileMustExist;
        request.overwritePrompt = c.overwrite;
        display->FileDialog(id, owner.queue, request);
        QtFileDialog* dialog = nullptr;
        ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
        dialog->accept();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(
            PumpQtUntil([&] { return (box = dialog->findChild<QMessageBox*>()) && box->isVisible(); }));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(owner.Find(kWmModalReply, id), nullptr);
        if (c.overwrite) {
            box->button(QMessageBox::Yes)->click();
            const Msg* reply = owner.WaitFor(kWmModalReply, id);
            ASSERT_NE(reply, nullptr);
            EXPECT_EQ(reply->lParam, IDOK);
            continue;
        }
        box->close();
        dialog->reject();
        const Msg* reply = owner.WaitFor(kWmModalReply, id);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->lParam, IDCANCEL);
        ASSERT_TRUE(PumpQtUntil([&] { return OpenWindow<QtFileDialog>() == nullptr; }));
    }
}

// An owner that adds an extension to the chosen name is asked about the file it will write: "run1" asks
// when run1.config exists, and does not when only a file "run1" does. No keeps the dialog open; the reply
// carries the chosen name and filter, from which RunFileDialog makes the saved name. Return answers No. A
// name too long for the box loses its middle, never its end.
TEST_F(QtServicesTest, FileDialogAsksAboutTheFileTheOwnerWillWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString longStem(248, QLatin1Char('r'));  // with ".config", the longest name a folder takes
    for (const QString& existing : {QString("run1.config"), QString("plain"), longStem + ".config"}) {
        QFile file(dir.filePath(existing));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString typed;
        QString asksAbout;  // empty: no question
    };
    const Case cases[] = {{"run1", "run1.config"},
                          {"run1.config", "run1.config"},
                          {"plain", ""},
                          {longStem, "rrrr" + QString(QChar(0x2026)) + "rrrr.config"}};
    Inbox owner;
    uint64_t id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString());
        FileDialogRequest request;
        request.save = true;
        request.fileName = ToWString(dir.filePath(c.typed));
        request.overwritePrompt = true;
        request.capacity = 1024;
        request.savedName = [](const std::wstring& chosen, int) {
            return chosen.ends_with(L".config") ? chosen : chosen + L".config";
        };
        display->FileDialog(++id, owner.queue, request);
        QtFileDialog* dialog = nullptr;
        ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
        QPointer<QtFileDialog> open(dialog);  // an answer without a question closes and deletes it
        dialog->accept();
        if (!c.asksAbout.isEmpty()) {
            QMessageBox* box = nullptr;
            ASSERT_TRUE(PumpQtUntil(
                [&] { return open && (box = open->findChild<QMessageBox*>()) && box->isVisible(); }));
            const QString question = box->text();
            const QString end = " already exists.\nDo you want to replace it?";
            ASSERT_TRUE(question.endsWith(end)) << question.toStdString();
            const QString name = question.chopped(end.size());
            EXPECT_TRUE(name.startsWith(c.asksAbout.section(QChar(0x2026), 0, 0)) &&
                        name.endsWith(c.asksAbout.section(QChar(0x2026), -1)))
                << name.toStdString();
            // The name is seen whole: a box wraps at spaces only, and cuts off the rest of a longer word.
            EXPECT_LT(box->fontMetrics().horizontalAdvance(name), box->width());
            // Return answers No, the default: a user who presses Return once more out of habit keeps the
            // file.
            QPointer<QMessageBox> returned(box);
            QTest::keyClick(box, Qt::Key_Return);
            ASSERT_TRUE(PumpQtUntil([&] { return returned.isNull(); }));
            ASSERT_TRUE(open && dialog->isVisible());
            EXPECT_EQ(owner.Find(kWmModalReply, id), nullptr);
            dialog->accept();
            ASSERT_TRUE(
                PumpQtUntil([&] { return (box = dialog->findChild<QMessageBox*>()) && box->isVisible(); }));
            QPointer<QMessageBox> asked(box);
            box->button(QMessageBox::No)->click();
            ASSERT_TRUE(PumpQtUntil([&] { return asked.isNull(); }));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(owner.Find(kWmModalReply, id), nullptr);
            // The keyboard is the dialog's again, for another name.
            EXPECT_TRUE(PumpQtUntil([&] { return QApplication::activeWindow() == dialog; }));
            dialog->accept();
            ASSERT_TRUE(
                PumpQtUntil([&] { return (box = dialog->findChild<QMessageBox*>()) && box->isVisible(); }));
            box->button(QMessageBox::Yes)->click();
        }
        const Msg* reply = owner.WaitFor(kWmModalReply, id);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->lParam, IDOK);
        EXPECT_EQ(reply->text, ToWString(dir.filePath(c.typed)));
        ASSERT_TRUE(PumpQtUntil([&] { return OpenWindow<QtFileDialog>() == nullptr; }));
    }
}

// The dialog takes and gives names as the file system's bytes: a name of every kind that Qt can name (not
// one with a byte that is no UTF-8, which Qt shows as U+FFFD) comes back as the same wide name, and a PDF
// printed into a folder of such a name is listed under the name's bytes.
TEST_F(QtServicesTest, FileDialogAndPrintingTakeNamesOfEveryKind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = QFile::encodeName(dir.path()).toStdString();  // ASCII
    Inbox owner;
    uint64_t id = 300;
    for (const test::NameCase& name : test::NameCases()) {
        if (!name.utf8)
            continue;
        SCOPED_TRACE(name.label);
        ASSERT_EQ(::mkdir((root + "/" + name.bytes).c_str(), 0700), 0);
        const std::wstring path = NameToWide(root + "/") + name.wide + L"/" + name.wide + L".config";
        FileDialogRequest request;
        request.save = true;
        request.fileName = path;
        request.pathMustExist = true;
        display->FileDialog(++id, owner.queue, request);
        QtFileDialog* dialog = nullptr;
        ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
        dialog->accept();
        const Msg* reply = owner.WaitFor(kWmModalReply, id);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->lParam, IDOK);
        EXPECT_EQ(reply->text, path);
        ASSERT_TRUE(PumpQtUntil([&] { return OpenWindow<QtFileDialog>() == nullptr; }));
    }

    const test::NameCase& name = test::NameCases()[2];
    display->PrintDialog(++id, owner.queue, 0);
    QPrintDialog* print = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (print = OpenWindow<QPrintDialog>()) != nullptr; }));
    if (!guitest::PrintToPdf(print, QFile::decodeName(QByteArray::fromStdString(root + "/" + name.bytes +
                                                                                "/" + name.bytes + ".pdf"))))
        GTEST_SKIP() << "this print dialog has no file output";
    print->accept();
    const Msg* reply = owner.WaitFor(kWmModalReply, id);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->lParam, IDOK);
    const PrintInfo info = std::any_cast<PrintInfo>(reply->payload);
    PrintFilledRect(++id, owner.queue, info.printer, name.wide, QRect(0, 0, info.dpiX, info.dpiY), Qt::red);
    const Msg* printed = owner.WaitFor(kWmModalReply, id);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->lParam, IDOK);
    const std::set<std::string> names = test::NamesIn(root + "/" + name.bytes);
    EXPECT_EQ(names.count(name.bytes + ".pdf"), 1u);
}

TEST_F(QtServicesTest, PrintDialogOpensWithoutWaitingAndPrintsThePageToPdf) {
    Inbox owner;
    display->PrintDialog(5, owner.queue, 0);
    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QPrintDialog>()) != nullptr; }));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
    dialog->reject();
    const Msg* cancel = owner.WaitFor(kWmModalReply, 5);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->lParam, IDCANCEL);

    // Printing to a PDF file: the page the owner recorded, with its document name.
    QTemporaryDir dir;
    QString pdf = dir.filePath("page.pdf");
    display->PrintDialog(6, owner.queue, 0);
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QPrintDialog>()) != nullptr; }));
    if (!guitest::PrintToPdf(dialog, pdf))
        GTEST_SKIP() << "this print dialog has no file output";
    dialog->accept();
    const Msg* reply = owner.WaitFor(kWmModalReply, 6);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->lParam, IDOK);
    PrintInfo info = std::any_cast<PrintInfo>(reply->payload);
    EXPECT_GT(info.dpiX, 0);
    EXPECT_GT(RectWidth(info.printable), 0);
    EXPECT_LE(info.paper.left, 0);

    PrintFilledRect(7, owner.queue, info.printer, L"Morvo Plot", QRect(0, 0, info.dpiX, info.dpiY), Qt::red);
    const Msg* printed = owner.WaitFor(kWmModalReply, 7);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->lParam, IDOK);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    file.close();
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        const QString out = guitest::PdfInfo(pdf);
        EXPECT_TRUE(out.contains(QRegularExpression("Title:\\s+Morvo Plot\\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\n"))) << out.toStdString();
    }
    // The printer is spent: a second page on it is refused.
    display->PrintPage(8, owner.queue, info.printer, L"Again", std::make_shared<QPicture>());
    const Msg* again = owner.WaitFor(kWmModalReply, 8);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->lParam, IDCANCEL);
}

TEST_F(QtServicesTest, ShutdownAnswersOpenPopupsAndFileAndPrintDialogsWithCancel) {
    Inbox owner;
    FrameDesc desc;
    desc.title = L"Main";
    desc.rect = RECT{0, 0, 300, 200};
    display->CreateFrame(3100, owner.queue, desc);
    display->FileDialog(12, owner.queue, FileDialogRequest{});
    display->PrintDialog(13, owner.queue, 3100);
    ASSERT_TRUE(PumpQtUntil([&] { return OpenWindow<QtFileDialog>() && OpenWindow<QPrintDialog>(); }));
    display->TrackPopupMenu(11, owner.queue, 3100, POINT{5, 5}, {{401, L"Zoom", {}}});
    ASSERT_TRUE(PumpQtUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    QPointer<QWidget> popup = QApplication::activePopupWidget();
    QPointer<QWidget> file = OpenWindow<QtFileDialog>();
    QPointer<QWidget> print = OpenWindow<QPrintDialog>();

    display->BeginShutdown();
    struct Case {
        uint64_t request;
        LPARAM answer;
    };
    for (const Case& c : {Case{11, 0}, Case{12, IDCANCEL}, Case{13, IDCANCEL}}) {
        SCOPED_TRACE(c.request);
        const Msg* reply = owner.Find(kWmModalReply, c.request);  // at once, by the calling thread
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->lParam, c.answer);
    }
    ASSERT_TRUE(PumpQtUntil([&] { return !popup && !file && !print; }));
    for (uint64_t request : {11, 12, 13})
        EXPECT_EQ(owner.Count(kWmModalReply, request), 1);
}

// The boxes an owner asks for that wait for the user, as requests: each opens one over the frame, and
// finds and closes it unanswered as the user would.
struct BoxKind {
    const char* name;
    std::function<void(QtDisplay*, uint64_t request, const std::shared_ptr<MessageQueue>&, HWND over)> ask;
    std::function<QWidget*()> find;

    // Asks for the box and waits until it shows; null when it does not.
    QPointer<QWidget> Open(QtDisplay* display, uint64_t request, const std::shared_ptr<MessageQueue>& owner,
                           HWND over) const {
        ask(display, request, owner, over);
        QPointer<QWidget> box;
        PumpQtUntil([&] { return (box = find()) != nullptr; });
        return box;
    }
};

const std::vector<BoxKind>& BoxKinds() {
    static const std::vector<BoxKind> kinds{
        {"message box",
         [](QtDisplay* d, uint64_t id, const std::shared_ptr<MessageQueue>& q, HWND over) {
             d->MessageBox(id, q, over, L"Invalid x axis maximum value.", L"Information",
                           MB_OK | MB_ICONINFORMATION);
         },
         [] { return static_cast<QWidget*>(OpenWindow<QMessageBox>()); }},
        {"file dialog",
         [](QtDisplay* d, uint64_t id, const std::shared_ptr<MessageQueue>& q, HWND over) {
             FileDialogRequest request;
             request.owner = over;
             d->FileDialog(id, q, request);
         },
         [] { return static_cast<QWidget*>(OpenWindow<QtFileDialog>()); }},
        {"print dialog",
         [](QtDisplay* d, uint64_t id, const std::shared_ptr<MessageQueue>& q, HWND over) {
             d->PrintDialog(id, q, over);
         },
         [] { return static_cast<QWidget*>(OpenWindow<QPrintDialog>()); }},
    };
    return kinds;
}

QtFrame* ToolbarFrame(QtDisplay* display, HWND hwnd, const std::shared_ptr<MessageQueue>& owner, int x) {
    FrameDesc desc;
    desc.title = L"Frame";
    desc.rect = RECT{x, 0, x + 300, 200};
    desc.toolbar = {{301, L"Stop", L"Stop the run", true}};
    display->CreateFrame(hwnd, owner, desc);
    QtFrame* frame = nullptr;
    PumpQtUntil([&] {
        frame = dynamic_cast<QtFrame*>(display->WidgetOf(hwnd));
        return frame && frame->isVisible() && frame->windowHandle() && frame->windowHandle()->isExposed();
    });
    return frame;
}

// A click on the frame's toolbar button as the window system delivers it, where Qt's own modality would
// stop it.
void ClickToolbarButton(QtFrame* frame) {
    QWidget* button = frame->ToolBar()->widgetForAction(frame->ToolBar()->actions().value(0));
    ASSERT_NE(button, nullptr);
    const QPoint at = button->mapTo(frame, button->rect().center());
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// A box blocks the windows of the thread that asked for it and nobody else's: while it is open another
// thread's frame takes a click of its toolbar (the main window's Stop while a plot window's dialog shows
// its "Information" box), and Qt holds no window of the application modal.
TEST_F(QtServicesTest, EveryBoxBlocksOnlyItsOwnersWindows) {
    Inbox owner, other;
    QtFrame* ownerFrame = ToolbarFrame(display.get(), 3200, owner.queue, 0);
    QtFrame* otherFrame = ToolbarFrame(display.get(), 3201, other.queue, 320);
    ASSERT_TRUE(ownerFrame && otherFrame);
    uint64_t id = 500;
    for (const BoxKind& kind : BoxKinds()) {
        SCOPED_TRACE(kind.name);
        const QPointer<QWidget> box = kind.Open(display.get(), ++id, owner.queue, 3200);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        const int otherClicks = other.Count(WM_COMMAND, MakeWParam(301, 0));
        const int ownerClicks = owner.Count(WM_COMMAND, MakeWParam(301, 0));
        ClickToolbarButton(otherFrame);
        ClickToolbarButton(ownerFrame);
        EXPECT_TRUE(
            PumpQtUntil([&] { return other.Count(WM_COMMAND, MakeWParam(301, 0)) == otherClicks + 1; }));
        EXPECT_EQ(owner.Count(WM_COMMAND, MakeWParam(301, 0)), ownerClicks);
        box->close();
        ASSERT_NE(owner.WaitFor(kWmModalReply, id), nullptr);
        ASSERT_TRUE(PumpQtUntil([&] { return !box; }));
        // Closed, the box no longer holds its owner's frame.
        ClickToolbarButton(ownerFrame);
        EXPECT_TRUE(
            PumpQtUntil([&] { return owner.Count(WM_COMMAND, MakeWParam(301, 0)) == ownerClicks + 1; }));
    }
}

// A box or a modal dialog is the active window when it opens, so that the keys the user presses next reach
// it: Return answers a message box and a modal dialog's default button, Escape closes a file or print
// dialog. Under a window manager the new window gets the focus anyway; the run of these tests under an X
// server without one shows that the server gives it.
TEST_F(QtServicesTest, EveryBoxAndModalDialogTakesTheKeyboardWhenItOpens) {
    Inbox owner;
    ASSERT_NE(ToolbarFrame(display.get(), 3400, owner.queue, 0), nullptr);
    auto pressOnFocus = [](Qt::Key key) {
        QWindow* focus = QGuiApplication::focusWindow();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    };
    uint64_t id = 700;
    for (const BoxKind& kind : BoxKinds()) {
        SCOPED_TRACE(kind.name);
        const QPointer<QWidget> box = kind.Open(display.get(), ++id, owner.queue, 3400);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(PumpQtUntil([&] { return QApplication::activeWindow() == box; }));
        const bool message = qobject_cast<QMessageBox*>(box.data()) != nullptr;
        pressOnFocus(message ? Qt::Key_Return : Qt::Key_Escape);
        const Msg* reply = owner.WaitFor(kWmModalReply, id);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->lParam, message ? IDOK : IDCANCEL);
        ASSERT_TRUE(PumpQtUntil([&] { return !box; }));
    }
    SCOPED_TRACE("modal dialog");
    display->CreateDialog(3401, owner.queue, test::AllKindsTemplate(), 3400, true);
    QWidget* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = display->WidgetOf(3401)) && dialog->isVisible(); }));
    EXPECT_TRUE(PumpQtUntil([&] { return QApplication::activeWindow() == dialog; }));
    pressOnFocus(Qt::Key_Return);
    EXPECT_NE(owner.WaitFor(WM_COMMAND, MakeWParam(IDOK, 0)), nullptr);
    display->DestroyWindow(3401);
}

// The input filter knows a window's widgets by their address. Once a box has gone, answered by its user,
// by a popup's close, or with the thread that asked for it, its entry has gone too: left behind, it would
// be taken for whatever widget is made next at that address (the OK button of a later box), and that
// widget's input thrown away for ever.
TEST_F(QtServicesTest, NoBoxLeavesAnEntryOfTheInputFilterBehind) {
    Inbox owner;
    ASSERT_NE(ToolbarFrame(display.get(), 3300, owner.queue, 0), nullptr);
    const size_t known = display->RootCount();
    std::vector<QPointer<QWidget>> gone;
    uint64_t id = 600;
    for (int round = 0; round < 3; ++round) {
        for (const BoxKind& kind : BoxKinds()) {
            SCOPED_TRACE(kind.name);
            const QPointer<QWidget> box = kind.Open(display.get(), ++id, owner.queue, 3300);
            ASSERT_NE(box, nullptr);
            if (auto* message = qobject_cast<QMessageBox*>(box.data()))
                message->button(QMessageBox::Ok)->click();
            else
                box->close();
            ASSERT_NE(owner.WaitFor(kWmModalReply, id), nullptr);
            gone.push_back(box);
        }
        display->TrackPopupMenu(++id, owner.queue, 3300, POINT{5, 5}, {{401, L"Zoom", {}}});
        ASSERT_TRUE(PumpQtUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
        gone.push_back(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();
        ASSERT_NE(owner.WaitFor(kWmModalReply, id), nullptr);
    }
    // A box of a thread that ends while it is open goes with the thread.
    Inbox ended;
    display->MessageBox(++id, ended.queue, 0, L"Timing", L"Information", MB_OK);
    QPointer<QWidget> box;
    ASSERT_TRUE(PumpQtUntil([&] { return (box = OpenWindow<QMessageBox>()) != nullptr; }));
    gone.push_back(box);
    display->ThreadEnded(ended.queue.get());

    EXPECT_TRUE(PumpQtUntil([&] {
        return std::all_of(gone.begin(), gone.end(), [](const QPointer<QWidget>& w) { return !w; });
    }));
    EXPECT_EQ(display->RootCount(), known);
}

TEST_F(QtServicesTest, ClipboardTakesAnImageAsPngAndUnicodeText) {
    auto image = std::make_shared<PixelBuffer>(4, 3, 0xFF102030u);
    image->Bits()[5] = 0xFFFF0000u;
    std::thread setter([&] { display->SetClipboardImage(image); });
    test::JoinWithin(setter, "the thread that sets the clipboard's image");
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(PumpQtUntil([&] {
        const QMimeData* data = clipboard->mimeData();
        return data && data->hasFormat("image/png");
    }));
    QImage png = QImage::fromData(clipboard->mimeData()->data("image/png"), "PNG");
    QImage qt = clipboard->image();
    for (const QImage& read : {png, qt}) {
        ASSERT_EQ(read.size(), QSize(4, 3));
        EXPECT_EQ(read.pixel(1, 1) & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(read.pixel(0, 0) & 0xFFFFFFu, 0x102030u);
    }
    std::thread textSetter([&] { display->SetClipboardText(L"Abstand \u00e4 \u03bb = 3 cm"); });
    test::JoinWithin(textSetter, "the thread that sets the clipboard's text");
    ASSERT_TRUE(PumpQtUntil(
        [&] { return clipboard->text() == QString::fromStdWString(L"Abstand \u00e4 \u03bb = 3 cm"); }));
}

TEST_F(QtServicesTest, GuiKeepsRunningWhileEveryOwnerWaits) {
    Inbox frameOwner;
    FrameDesc desc;
    desc.title = L"Main";
    desc.rect = RECT{0, 0, 400, 300};
    display->CreateFrame(3000, frameOwner.queue, desc);
    // One owner in a dialog's modal wait, one waiting for a message box's answer.
    class Waiting : public Dialog {
    public:
        Waiting() : Dialog(test::AllKindsTemplate()) {}
        std::atomic<HWND> shown{0};

    protected:
        void OnInitDialog() override { shown = GetHwnd(); }
    } dialog;
    std::thread modal([&] { dialog.DoModal(3000); });
    std::atomic<bool> answered{false};
    std::thread boxOwner([&] {
        auto queue = std::make_shared<MessageQueue>();
        display->MessageBox(1, queue, 0, L"Waiting", L"Radar", MB_OK);
        Msg msg;
        while (queue->WaitAndTake(msg, 10000))
            if (msg.message == kWmModalReply) {
                answered = true;
                return;
            }
    });
    ASSERT_TRUE(PumpQtUntil([&] { return dialog.shown != 0 && OpenWindow<QMessageBox>() != nullptr; }));

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    EXPECT_TRUE(PumpQtUntil([&] { return ticks >= 20; }));
    display->PostImage(3000, std::make_shared<PixelBuffer>(400, 300, 0xFF00FF00u), POINT{0, 0});
    auto* frame = static_cast<QtFrame*>(display->WidgetOf(3000));
    EXPECT_TRUE(PumpQtUntil(
        [&] { return (frame->Client()->grab().toImage().pixel(10, 10) & 0xFFFFFFu) == 0x00FF00u; }));

    OpenWindow<QMessageBox>()->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(PumpQtUntil([&] { return answered.load(); }));
    test::JoinWithin(boxOwner, "the message box's owner thread after its answer");
    HWND hwnd = dialog.shown;
    display->WidgetOf(hwnd)->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(hwnd) == nullptr; }));
    test::JoinWithin(modal, "the modal dialog's owner thread after its Cancel");
}

}  // namespace
