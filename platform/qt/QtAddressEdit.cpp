/*
 * Builds a dotted four-field address editor and converts between its fields and a 32-bit address
 * plus a 4-bit mask of the filled fields. The constructor wires each field's typing and dot key to
 * move focus onward. SetAddress, Address and Mask walk the four fields in order, with the first
 * field as the high byte and bit 3 of the mask.
 */
#include "platform/qt/QtAddressEdit.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace plat {

QtAddressEdit::QtAddressEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        field->setValidator(new QIntValidator(0, 255, field));
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->installEventFilter(this);
        // textEdited fires only on the user's typing, not on setText, so SetAddress never reaches
        // onEdited. The fourth field (i == 3) has no next field to jump to.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (text.size() == 3 && i < 3) {
                m_fields[i + 1]->setFocus();
                m_fields[i + 1]->selectAll();
            }
            if (onEdited)
                onEdited();
        });
        layout->addWidget(field, 1);
        m_fields[i] = field;
    }
    setFocusProxy(m_fields[0]);
}

// Example: 0xC0A80001 with mask 0b1011 fills 192, 168, a blank field and 1, since each field's
// mask bit decides whether its byte is shown.
void QtAddressEdit::SetAddress(uint32_t address, int mask) {
    for (int i = 0; i < 4; ++i) {
        int shift = 8 * (3 - i);
        bool present = mask & (1 << (3 - i));
        m_fields[i]->setText(present ? QString::number((address >> shift) & 0xFF) : QString());
    }
}

uint32_t QtAddressEdit::Address() const {
    uint32_t address = 0;
    // A blank field converts to 0, so only Mask() tells a blank field from a zero.
    for (int i = 0; i < 4; ++i)
        address = (address << 8) | (m_fields[i]->text().toUInt() & 0xFF);
    return address;
}

int QtAddressEdit::Mask() const {
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (!m_fields[i]->text().isEmpty())
            mask |= 1 << (3 - i);
    return mask;
}

bool QtAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Period) {
            for (int i = 0; i < 3; ++i)
                if (watched == m_fields[i] && !m_fields[i]->text().isEmpty()) {
                    m_fields[i + 1]->setFocus();
                    m_fields[i + 1]->selectAll();
                }
            // The dot is swallowed in every field, even when the focus stays put, so it never
            // reaches a field's text.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace plat
