/*
 * Builds a Qt dialog from a dialog template. Dialog units become pixels through the base units of
 * the template's font, and each item becomes one widget placed at its converted rectangle and
 * recorded by id. The signals the user's actions raise become messages to the owner's sink. The
 * Set and Show methods apply the owner's own changes, most with signals blocked so that nothing
 * echoes back. Accept does nothing, while Escape and closing the window are only reported.
 */
#include "platform/qt/QtDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/qt/QtAddressEdit.h"
#include "platform/qtgui/QtFonts.h"

namespace plat {

namespace {

// Widens every line to at least the horizontal extent, so that the list's own layout gives its
// horizontal scroll bar the range an extent gives.
class ExtentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Minimum line width in pixels; 0 keeps each line's own width.
    int extent = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), extent));
        return size;
    }
};

class QtListBox : public QListWidget {
public:
    explicit QtListBox(QWidget* parent) : QListWidget(parent), m_delegate(new ExtentDelegate(this)) {
        setItemDelegate(m_delegate);
    }
    void SetExtent(int pixels) {
        m_delegate->extent = pixels;
        // Asks the view to lay out its items again, so the new widths reach the scroll bar's
        // range.
        scheduleDelayedItemsLayout();
    }

private:
    // Parented to the list, so Qt deletes it along with the list.
    ExtentDelegate* m_delegate;
};

// Rounds a * b / c to the nearest integer, halves away from zero, as dialog-unit mapping does.
int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits so a * b cannot overflow an int. MulDiv(10, 7, 4): p = 70,
    // (70 + 2) / 4 = 18, so 17.5 rounds up; MulDiv(-10, 7, 4) gives (-70 - 2) / 4 = -18.
    long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

}  // namespace

QSize QtDialog::BaseUnits(const QFont& font) {
    QFontMetrics metrics(font);
    int extent =
        metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The width rounds the average over the 52 letters: an extent of 312 gives 312 / 26 = 12, then
    // (12 + 1) / 2 = 6, the same as 312 / 52.
    return QSize((extent / 26 + 1) / 2, metrics.height());
}

QtDialog::QtDialog(const DialogTemplate& tmpl, InputSink sink) : m_sink(std::move(sink)) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (tmpl.topMost)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(ToQString(tmpl.caption));
    // A point size of 0 or less keeps the inherited font.
    if (tmpl.pointSize > 0)
        setFont(FontByPointSize(tmpl.fontName, tmpl.pointSize));
    // Taken after setFont, so every rectangle below is scaled by the template's font.
    QSize base = BaseUnits(font());
    // cx 200 with a base width of 6 gives MulDiv(200, 6, 4) = 300 pixels; cy 100 with a line
    // height of 16 gives MulDiv(100, 16, 8) = 200.
    setFixedSize(MulDiv(tmpl.cx, base.width(), 4), MulDiv(tmpl.cy, base.height(), 8));

    // A group of radio buttons starts at a radio button marked as a group's first (or at the first
    // radio button) and runs up to the next item so marked.
    QButtonGroup* radios = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const DialogItem& item : tmpl.items) {
        QWidget* widget = BuildItem(item, base);
        // The group mark is tested before the radio test, so a marked radio button opens a new
        // group. Unmarked items of other kinds between radio buttons leave the current group open.
        if (item.style & kItemGroup)
            radios = nullptr;
        if (item.kind == ItemKind::RadioButton) {
            if (!radios) {
                radios = new QButtonGroup(this);
                radios->setExclusive(true);
            }
            // BuildItem makes a QRadioButton for this kind.
            radios->addButton(static_cast<QRadioButton*>(widget));
        }
        if (item.kind == ItemKind::GroupBox)
            groupBoxes.push_back(widget);
        // The id is stored twice: as text in the object name and as an int in the property.
        widget->setObjectName(QString::number(item.id));
        widget->setProperty(kItemIdProperty, item.id);
        if (item.style & kItemDisabled)
            widget->setEnabled(false);
        // With duplicate ids the later widget replaces the earlier one in the map, and the earlier
        // widget stays in the dialog.
        m_items[item.id] = widget;
    }
    // Lowered only after every item exists, so each box goes below all of its siblings.
    for (QWidget* box : groupBoxes)
        box->lower();  // a frame around controls must not cover them
}

QWidget* QtDialog::BuildItem(const DialogItem& item, const QSize& base) {
    QRect rect(MulDiv(item.x, base.width(), 4), MulDiv(item.y, base.height(), 8),
               MulDiv(item.cx, base.width(), 4), MulDiv(item.cy, base.height(), 8));
    QString text = ToQString(item.text);
    int id = item.id;
    QWidget* widget = nullptr;
    switch (item.kind) {
        case ItemKind::Static: {
            auto* label = new QLabel(text, this);
            label->setWordWrap(true);
            label->setAlignment(((item.style & kItemCenter) ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignTop);
            if (item.style & kItemBorder)
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            widget = label;
            break;
        }
        case ItemKind::Edit: {
            auto* edit = new QLineEdit(text, this);
            // textEdited fires on the user's typing only, not on setText, so the owner's
            // SetItemText raises no message.
            edit->setReadOnly(item.style & kItemReadOnly);
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& now) {
                m_sink(Msg{0, kWmControlText, static_cast<WPARAM>(id), 0, ToWString(now)});
            });
            widget = edit;
            break;
        }
        case ItemKind::Button:
        case ItemKind::DefaultButton:
        case ItemKind::UnitsButton: {
            // A units button is an ordinary push button in the placeholder's place; its owner sets the
            // caption and adds the popup after the click.
            auto* button = new QPushButton(text, this);
            button->setDefault(item.kind == ItemKind::DefaultButton);
            // Without auto-default, a button that takes focus does not become the default; only a
            // DefaultButton item answers Enter.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, id] {
                m_sink(Msg{0, WM_COMMAND, MakeWParam(id, BN_CLICKED)});
            });
            widget = button;
            break;
        }
        case ItemKind::CheckBox: {
            auto* box = new QCheckBox(text, this);
            // clicked comes from the user, not from setChecked, so SetItemCheck raises no message
            // here.
            connect(box, &QCheckBox::clicked, this, [this, id](bool checked) {
                m_sink(Msg{0, kWmControlValue, static_cast<WPARAM>(id), checked ? 1 : 0});
            });
            widget = box;
            break;
        }
        case ItemKind::RadioButton: {
            auto* radio = new QRadioButton(text, this);
            // Every member of the group reports its new state; the owner raises the click from it.
            connect(radio, &QRadioButton::toggled, this, [this, id](bool checked) {
                // toggled also fires on setChecked, which is why SetItemCheck blocks this signal
                // on every member of the group.
                m_sink(Msg{0, kWmControlValue, static_cast<WPARAM>(id), checked ? 1 : 0});
            });
            widget = radio;
            break;
        }
        case ItemKind::ListBox: {
            auto* list = new QtListBox(this);
            if (item.style & kItemNoSelection) {
                list->setSelectionMode(QAbstractItemView::NoSelection);
                list->setFocusPolicy(Qt::NoFocus);
            }
            list->setVerticalScrollBarPolicy((item.style & kItemVScroll) ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
            list->setHorizontalScrollBarPolicy((item.style & kItemHScroll) ? Qt::ScrollBarAsNeeded
                                                                           : Qt::ScrollBarAlwaysOff);
            // Per-pixel scrolling lets the extent set with SetExtent map to the scroll range in
            // pixels.
            list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            if (!(item.style & kItemBorder))
                list->setFrameStyle(QFrame::NoFrame);
            connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
                m_sink(Msg{0, kWmControlValue, static_cast<WPARAM>(id), row});
            });
            widget = list;
            break;
        }
        case ItemKind::ComboBox:
        case ItemKind::DropList: {
            auto* combo = new QComboBox(this);
            combo->setEditable(item.kind == ItemKind::ComboBox);
            // NoInsert keeps Enter in an editable box from adding its text as a new line.
            combo->setInsertPolicy(QComboBox::NoInsert);
            // The template's height includes the dropped-down list; the control itself is one line.
            rect.setHeight(combo->sizeHint().height());
            // activated fires only when the user picks an entry, never on setCurrentIndex.
            connect(combo, &QComboBox::activated, this, [this, id](int index) {
                m_sink(Msg{0, kWmControlValue, static_cast<WPARAM>(id), index});
            });
            // Only an editable ComboBox has a line edit; a DropList has none.
            if (QLineEdit* edit = combo->lineEdit())
                connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& now) {
                    m_sink(Msg{0, kWmControlText, static_cast<WPARAM>(id), 0, ToWString(now)});
                });
            widget = combo;
            break;
        }
        case ItemKind::GroupBox:
            widget = new QGroupBox(text, this);
            break;
        case ItemKind::IPAddress: {
            auto* address = new QtAddressEdit(this);
            address->onEdited = [this, id, address] {
                // The address goes in lParam and the mask in aux.
                Msg msg{0, kWmControlValue, static_cast<WPARAM>(id), static_cast<LPARAM>(address->Address())};
                msg.aux = address->Mask();
                m_sink(msg);
            };
            widget = address;
            break;
        }
        case ItemKind::Icon: {
            auto* picture = new QLabel(this);
            picture->setPixmap(PixmapOf(item.icon));
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // The rectangle grows to fit the pixmap and never shrinks below the template size.
            rect.setSize(rect.size().expandedTo(picture->pixmap().size()));  // an icon keeps its own size
            widget = picture;
            break;
        }
    }
    widget->setGeometry(rect);
    return widget;
}

QWidget* QtDialog::Item(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

void QtDialog::SetItemText(int id, const std::wstring& text) {
    QWidget* widget = Item(id);
    QString value = ToQString(text);
    // For an unknown id every cast gets null and nothing happens. QAbstractButton covers push,
    // check and radio buttons alike; lists and address edits ignore the call.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(value);
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Blocked so the owner's own change raises no message.
        QSignalBlocker quiet(combo);
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    }
}

void QtDialog::SetItemCheck(int id, int check) {
    auto* button = qobject_cast<QAbstractButton*>(Item(id));
    if (!button)
        return;
    QSignalBlocker quiet(button);
    QButtonGroup* group = button->group();
    bool exclusive = group && group->exclusive();
    if (exclusive)
        group->setExclusive(false);  // else the checked radio button of a group cannot be cleared
    // A nonzero check on a grouped button sets every member explicitly, this one on and the rest
    // off. A zero check, or a button without a group, changes only this button.
    if (check && group) {
        for (QAbstractButton* other : group->buttons()) {
            QSignalBlocker quietOther(other);
            other->setChecked(other == button);
        }
    } else {
        button->setChecked(check != 0);
    }
    if (exclusive)
        group->setExclusive(true);
}

void QtDialog::SetItemSelection(int id, int index) {
    QWidget* widget = Item(id);
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QSignalBlocker quiet(list);
        // A row of -1 drops the current item, but items stay selected until clearSelection.
        list->setCurrentRow(index);
        if (index < 0)
            list->clearSelection();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QSignalBlocker quiet(combo);
        // An index of -1 leaves the box with no entry chosen.
        combo->setCurrentIndex(index);
    }
}

void QtDialog::SetItemAddress(int id, uint32_t address, int mask) {
    if (auto* edit = dynamic_cast<QtAddressEdit*>(Item(id)))
        edit->SetAddress(address, mask);
}

void QtDialog::ShowItem(int id, bool show) {
    if (QWidget* widget = Item(id))
        widget->setVisible(show);
}

void QtDialog::SetListItems(int id, const std::vector<std::wstring>& lines) {
    QWidget* widget = Item(id);
    QStringList texts;
    for (const std::wstring& line : lines)
        texts.append(ToQString(line));
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QSignalBlocker quiet(list);  // the owner made this change and already knows it
        list->clear();
        list->addItems(texts);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(texts);
        combo->setCurrentIndex(-1);  // new lines leave no selection and no text
    }
}

void QtDialog::SetListHorizontalExtent(int id, int pixels) {
    // Only lists built by BuildItem carry the extent delegate; other widgets ignore the call.
    if (auto* list = dynamic_cast<QtListBox*>(Item(id)))
        list->SetExtent(pixels);
}

void QtDialog::EnableItem(int id, bool enable) {
    if (QWidget* widget = Item(id))
        widget->setEnabled(enable);
}

void QtDialog::reject() {
    // Escape asks the owner, as a Cancel command does.
    m_sink(Msg{0, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED)});
}

void QtDialog::closeEvent(QCloseEvent* event) {
    // Ignored so the window stays open; the owner gets WM_CLOSE and destroys the dialog itself if
    // it wants to.
    event->ignore();
    m_sink(Msg{0, WM_CLOSE});
}

}  // namespace plat
