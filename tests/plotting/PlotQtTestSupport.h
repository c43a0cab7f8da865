// Helpers of the plot windows' tests on the Qt display server (offscreen): the window lives in an owner
// thread of its own, as in the application, under a main frame; the test thread is the GUI thread and
// plays the user on the real widgets (popups, toolbar buttons, file, print and limits dialogs), then
// reads what reached the screen, the disk or a PDF page.
#pragma once

#include <sys/stat.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/qt/QtChildFrame.h"
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtFileDialog.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tests/support/OwnerThread.h"

namespace plotqt {

using guitest::HasPoppler;
using guitest::InkBox;
using guitest::OpenWindow;
using guitest::PdfInfo;
using guitest::PdfPage;
using test::PumpQtUntil;

// The popup's entry with the text, or null.
inline QAction* MenuEntry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The number of pixels of exactly the colour (0xRRGGBB) in the rectangle (inclusive edges).
inline int CountColor(const QImage& image, QRgb rgb, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.width() - 1, right); ++x)
            count += (image.pixel(x, y) & 0xFFFFFFu) == (rgb & 0xFFFFFFu);
    return count;
}

// The display server, a main frame owned by an owner thread, and that thread to run plot windows in.
class PlotQtFixture : public guitest::QtDisplayFixture {
protected:
    void SetUp() override {
        guitest::QtDisplayFixture::SetUp();
        owner = std::make_unique<test::OwnerThread>();
        ASSERT_TRUE(owner->RunSync([this] {
            plat::FrameDesc desc;
            desc.title = L"Main";
            desc.rect = RECT{0, 0, 1100, 850};
            desc.visible = true;
            main.Create(desc);
            plat::SetMainWindow(main.GetHwnd());
        }));
        ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(main.GetHwnd()) != nullptr; }));
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        // Whatever a failed check left open is answered, so the owner can end.
        display->BeginShutdown();
        RunInOwner([this] {
            main.Destroy();
            plat::SetMainWindow(0);
        });
        owner->Stop();
        owner.reset();
        guitest::QtDisplayFixture::TearDown();
    }
    // Runs the step in the owner thread while the GUI keeps running; false on time-out.
    bool RunInOwner(std::function<void()> step) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        owner->RunAsync([step = std::move(step), done] {
            step();
            *done = true;
        });
        return PumpQtUntil([&] { return done->load(); });
    }
    plat::QtChildFrame* FrameOf(plat::HWND hwnd) const {
        return dynamic_cast<plat::QtChildFrame*>(display->WidgetOf(hwnd));
    }
    // The client area as the user sees it (toolbar, image and everything over them).
    QImage Grab(plat::HWND hwnd) const { return FrameOf(hwnd)->Client()->grab().toImage(); }
    // A right click at a point of the window's client area, and the popup that opens.
    QMenu* OpenPopup(plat::HWND hwnd, QPoint at) {
        guitest::Click(FrameOf(hwnd)->Client(), at, Qt::RightButton);
        QMenu* menu = nullptr;
        PumpQtUntil(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
        return menu;
    }
    // Chooses a popup entry as the user does.
    static void Choose(QMenu* menu, const QString& text) {
        QAction* action = MenuEntry(menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
        menu->hide();
    }
    // Types a full path into the open file dialog and accepts it.
    static bool AcceptFileDialog(const QString& path) {
        plat::QtFileDialog* dialog = nullptr;
        if (!PumpQtUntil([&] { return (dialog = OpenWindow<plat::QtFileDialog>()) != nullptr; }))
            return false;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name)
            return false;
        name->setText(path);
        dialog->accept();
        return PumpQtUntil([&] { return OpenWindow<plat::QtFileDialog>() == nullptr; });
    }
    // Sends the open print dialog's page to a PDF file; false when this print dialog cannot.
    static bool AcceptPrintDialogToPdf(const QString& pdf) {
        QPrintDialog* dialog = nullptr;
        if (!PumpQtUntil([&] { return (dialog = OpenWindow<QPrintDialog>()) != nullptr; }))
            return false;
        if (!guitest::PrintToPdf(dialog, pdf)) {
            dialog->reject();
            return false;
        }
        dialog->accept();
        return true;
    }
    // Waits until the file exists and has stopped growing to a whole file.
    static bool WaitForFile(const QString& path) {
        return PumpQtUntil([&] { return QFile::exists(path) && QFile(path).size() > 0; });
    }
    // With `written` on disk, the save dialog that open() brings up is given `typed`, a name that becomes
    // written once the type's extension is added: the question before replacing names written's file. No
    // keeps the dialog open and the file as it was (the same inode and bytes); Yes replaces it.
    static void ExpectReplaceQuestion(const std::function<void()>& open, const QString& typed,
                                      const QString& written) {
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &before), 0);
        const QByteArray bytes = ReadAll(written);
        for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            open();
            plat::QtFileDialog* dialog = nullptr;
            ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<plat::QtFileDialog>()) != nullptr; }));
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(typed);
            QPointer<plat::QtFileDialog> open(dialog);  // an answer without a question closes and deletes it
            dialog->accept();
            QMessageBox* box = nullptr;
            ASSERT_TRUE(PumpQtUntil(
                [&] { return open && (box = open->findChild<QMessageBox*>()) && box->isVisible(); }));
            EXPECT_EQ(box->text(),
                      QFileInfo(written).fileName() + " already exists.\nDo you want to replace it?");
            QPointer<QMessageBox> asked(box);
            box->button(answer)->click();
            ASSERT_TRUE(PumpQtUntil([&] { return asked.isNull(); }));
            struct stat after {};
            if (answer == QMessageBox::No) {
                EXPECT_TRUE(dialog->isVisible());
                dialog->reject();
                ASSERT_TRUE(PumpQtUntil([&] { return OpenWindow<plat::QtFileDialog>() == nullptr; }));
                ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &after), 0);
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(ReadAll(written), bytes);
            } else {
                // Saved beside the file and renamed over it: a new inode.
                EXPECT_TRUE(PumpQtUntil([&] {
                    return ::stat(QFile::encodeName(written).constData(), &after) == 0 &&
                           after.st_ino != before.st_ino;
                }));
            }
        }
    }
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<test::OwnerThread> owner;
    test::RecordingFrame main;
    QTemporaryDir folder;
};

// A plot window of the given class made in the owner thread under the main frame, shown, and destroyed
// there again at the end.
template <class W>
class PlotWindowQt : public PlotQtFixture {
protected:
    void SetUp() override {
        PlotQtFixture::SetUp();
        ASSERT_TRUE(RunInOwner([this] {
            wnd = std::make_unique<W>();
            wnd->CreateWndw(L"Plot", RECT{10, 10, 650, 490}, main.GetHwnd(), nullptr);
            wnd->ShowWndw(true);
        }));
        hwnd = wnd->GetHwnd();
        ASSERT_TRUE(PumpQtUntil([&] { return FrameOf(hwnd) && FrameOf(hwnd)->isVisible(); }));
        // The window has taken the client size the screen gives it, so its layout holds from here on.
        ASSERT_TRUE(PumpQtUntil([&] {
            QSize known;
            RunInOwner([&] { known = QSize(wnd->clientWidth, wnd->clientHeight); });
            return known == FrameOf(hwnd)->Client()->size();
        }));
    }
    void TearDown() override {
        RunInOwner([this] {
            if (wnd)
                wnd->DestroyWndw();
            wnd.reset();
        });
        PlotQtFixture::TearDown();
    }
    // Chooses the popup entry at the point and waits for the modal dialog of that caption.
    plat::QtDialog* OpenDialog(QPoint at, const QString& entry, const QString& caption) {
        QMenu* menu = OpenPopup(hwnd, at);
        if (!menu)
            return nullptr;
        Choose(menu, entry);
        plat::QtDialog* dialog = nullptr;
        PumpQtUntil([&] {
            dialog = OpenWindow<plat::QtDialog>();
            return dialog && dialog->windowTitle() == caption;
        });
        return dialog && dialog->windowTitle() == caption ? dialog : nullptr;
    }

    std::unique_ptr<W> wnd;
    plat::HWND hwnd = 0;
};

// The user's hand on a dialog's controls.
inline QLineEdit* EditOf(plat::QtDialog* dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog->Item(id));
}
inline QAbstractButton* ButtonOf(plat::QtDialog* dialog, int id) {
    return qobject_cast<QAbstractButton*>(dialog->Item(id));
}
// Replaces a field's text by typing.
inline void Type(plat::QtDialog* dialog, int id, const QString& text) {
    QLineEdit* edit = EditOf(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
// Picks a unit from a units button's popup, and waits until the button shows it.
inline void ChooseUnit(plat::QtDialog* dialog, int id, const QString& unit) {
    QAbstractButton* button = ButtonOf(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
    QMenu* menu = nullptr;
    ASSERT_TRUE(PumpQtUntil(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    QAction* action = MenuEntry(menu, unit);
    ASSERT_NE(action, nullptr) << unit.toStdString();
    action->trigger();
    menu->hide();
    ASSERT_TRUE(PumpQtUntil([&] { return button->text() == unit; }));
}
// Clicks a button and, for a dialog's closing button, waits until the dialog is gone.
inline bool Press(plat::QtDialog* dialog, int id) {
    QPointer<plat::QtDialog> guard(dialog);
    ButtonOf(dialog, id)->click();
    return PumpQtUntil([&] { return !guard || !guard->isVisible(); });
}

}  // namespace plotqt
