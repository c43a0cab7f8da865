// Controls of a dialog that share a template x share their visible left edge: the drawn frame of a drop
// list, an editable combo box and an edit starts in the same pixel column, in the styles the application
// meets (Fusion by default, Windows when a desktop asks for it). Read from the dialog's image, not from the
// widgets' geometry.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>

#include "platform/qt/QtDialog.h"
#include "tests/platform/qt/QtTestSupport.h"

using namespace plat;

namespace {

enum { kEdit = 11, kDropList = 12, kCombo = 13, kNarrowEdit = 14, kNarrowDropList = 15 };

DialogTemplate PlacementTemplate() {
    return DialogTemplate{"PLACEMENT",
                          L"Placement",
                          213,
                          120,
                          L"Microsoft Sans Serif",
                          8,
                          false,
                          {
                              {ItemKind::DropList, kDropList, L"", 100, 8, 100, 120, kItemVScroll},
                              {ItemKind::Edit, kEdit, L"2", 100, 26, 60, 13, kItemBorder},
                              {ItemKind::ComboBox, kCombo, L"", 100, 44, 60, 80, kItemVScroll},
                              {ItemKind::Edit, kNarrowEdit, L"", 37, 62, 30, 13, kItemBorder},
                              {ItemKind::DropList, kNarrowDropList, L"", 37, 80, 30, 60, kItemVScroll},
                          }};
}

// The first column from the left, in the widget's middle row, whose colour differs from the dialog's
// face just left of the widget.
int VisibleLeftEdge(const QImage& image, const QWidget* widget) {
    const int y = widget->geometry().center().y();
    const int start = widget->x() - 6;
    const QRgb face = image.pixel(start, y);
    for (int x = start; x < widget->geometry().right(); ++x)
        if (image.pixel(x, y) != face)
            return x;
    return -1;
}

class QtDialogPlacementTest : public guitest::QtDisplayFixture {};

}  // namespace

TEST_F(QtDialogPlacementTest, DropListsComboBoxesAndEditsAtOneTemplateXShareTheirLeftEdge) {
    const QString styles[] = {"Fusion", "Windows"};
    const QString before = QApplication::style()->name();
    for (const QString& name : styles) {
        QApplication::setStyle(QStyleFactory::create(name));
        QtDialog dialog(PlacementTemplate(), [](const Msg&) {});
        static_cast<QComboBox*>(dialog.Item(kDropList))->addItem("2 Msps");
        dialog.show();
        ASSERT_TRUE(test::PumpQtUntil([&] { return dialog.isVisible(); }));
        const QImage image = dialog.grab().toImage();
        const int edit = VisibleLeftEdge(image, dialog.Item(kEdit));
        EXPECT_EQ(edit, dialog.Item(kEdit)->x()) << name.toStdString();
        EXPECT_EQ(VisibleLeftEdge(image, dialog.Item(kDropList)), edit) << name.toStdString();
        EXPECT_EQ(VisibleLeftEdge(image, dialog.Item(kCombo)), edit) << name.toStdString();
        EXPECT_EQ(VisibleLeftEdge(image, dialog.Item(kNarrowDropList)),
                  VisibleLeftEdge(image, dialog.Item(kNarrowEdit)))
            << name.toStdString();
        dialog.hide();
    }
    QApplication::setStyle(QStyleFactory::create(before));
}
