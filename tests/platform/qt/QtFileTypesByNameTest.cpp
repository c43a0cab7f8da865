// File lists name what they list by its name alone: typing a folder or a file into any file dialog of the
// application, Qt's own print dialog's file field and its Browse dialog among them, opens none of the
// folder's files, so a file whose read never returns (/proc/kmsg, as root) cannot hang the GUI thread.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include "platform/Text.h"
#include "platform/qt/QtFileDialog.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tests/support/WaitSupport.h"

using namespace plat;
using guitest::Inbox;
using guitest::OpenWindow;
using test::PumpQtUntil;

namespace {

using QtFileTypesByNameTest = guitest::QtDisplayFixture;

// The names of the folder's files that anybody opened since it was made.
class OpenedFiles {
public:
    explicit OpenedFiles(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenedFiles() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Watching() const { return m_fd >= 0 && m_watch >= 0; }
    std::vector<std::string> Names() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    m_names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return m_names;
    }

private:
    int m_fd;
    int m_watch = -1;
    std::vector<std::string> m_names;
};

// A file whose name says nothing of its type, holding a PNG image's signature, and one with an extension.
QString FolderOfFiles(const QTemporaryDir& dir) {
    const QString folder = dir.filePath("listed");
    QDir().mkpath(folder);
    QFile image(folder + "/noext");
    image.open(QIODevice::WriteOnly);
    image.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QFile text(folder + "/trace.png");
    text.open(QIODevice::WriteOnly);
    return folder;
}

// Types the folder, then its file, into a file name field as a user does, and waits until the field's
// list holds both files and has named their types.
void TypeAndList(QLineEdit* field, QFileSystemModel* model, const QString& folder) {
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, folder + "/");
    QTest::keyClicks(field, "noext");
    const QModelIndex listed = model->index(folder);
    EXPECT_TRUE(PumpQtUntil([&] {
        return model->rowCount(listed) == 2 && !model->type(model->index(folder + "/noext")).isEmpty() &&
               !model->type(model->index(folder + "/trace.png")).isEmpty();
    })) << field->objectName().toStdString();
    EXPECT_EQ(model->type(model->index(folder + "/trace.png")).toStdString(), "PNG image");
}

QFileSystemModel* ModelOf(QWidget* window) {
    auto models = window->findChildren<QFileSystemModel*>();
    return models.isEmpty() ? nullptr : models.first();
}

TEST_F(QtFileTypesByNameTest, NoFileDialogOpensTheFilesItListsOrCompletes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = FolderOfFiles(dir);
    OpenedFiles opened(folder);
    if (!opened.Watching())
        GTEST_SKIP() << "no inotify here";
    Inbox owner;

    // The application's own file dialog.
    FileDialogRequest request;
    request.fileName = ToWString(dir.filePath("plot.png"));
    display->FileDialog(1, owner.queue, request);
    QtFileDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name && ModelOf(dialog));
    TypeAndList(name, ModelOf(dialog), folder);
    dialog->reject();
    ASSERT_NE(owner.WaitFor(kWmModalReply, 1), nullptr);

    // The print dialog's output file field, and the dialog its Browse button opens.
    display->PrintDialog(2, owner.queue, 0);
    QPrintDialog* print = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (print = OpenWindow<QPrintDialog>()) != nullptr; }));
    auto* file = print->findChild<QLineEdit*>("filename");
    auto* browse = print->findChild<QToolButton*>("fileBrowser");
    if (!file || !browse)
        GTEST_SKIP() << "this print dialog has no file output";
    TypeAndList(file, ModelOf(print), folder);
    browse->click();
    QtFileDialog* choose = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (choose = OpenWindow<QtFileDialog>()) != nullptr; }));
    EXPECT_EQ(choose->parentWidget(), print);
    TypeAndList(choose->findChild<QLineEdit*>("fileNameEdit"), ModelOf(choose), folder);
    choose->accept();  // the answer goes into the file field
    EXPECT_TRUE(PumpQtUntil([&] { return file->text() == folder + "/noext"; })) << file->text().toStdString();
    print->reject();
    ASSERT_NE(owner.WaitFor(kWmModalReply, 2), nullptr);

    EXPECT_TRUE(opened.Names().empty()) << "opened: " << opened.Names().front();
}

// As root, /proc/kmsg opens and its read waits for the kernel's next message: the dialogs stay answering
// while a user types it, and Escape closes them.
TEST_F(QtFileTypesByNameTest, ADialogStaysAnsweringWhenAFileThatNeverReadsIsTyped) {
    if (::access("/proc/kmsg", R_OK) != 0)
        GTEST_SKIP() << "/proc/kmsg cannot be read here (as root it can)";
    Inbox owner;
    FileDialogRequest request;
    display->FileDialog(3, owner.queue, request);
    QtFileDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QtFileDialog>()) != nullptr; }));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, "/proc/");
    ASSERT_TRUE(PumpQtUntil([&] { return ModelOf(dialog)->rowCount(ModelOf(dialog)->index("/proc")) > 0; }));
    QTest::keyClicks(name, "kmsg");
    QTest::keyClick(name, Qt::Key_Escape);
    const Msg* reply = owner.WaitFor(kWmModalReply, 3);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->lParam, IDCANCEL);
}

}  // namespace
