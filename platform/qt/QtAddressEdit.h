// An IP-address control: four fields of 0 to 255 between dots. A field may be blank; the mask tells
// which are not (bit 3 for the first). Typing a dot or a third digit moves on to the next field.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QLineEdit;

namespace plat {

class QtAddressEdit : public QWidget {
public:
    explicit QtAddressEdit(QWidget* parent);

    // Sets the fields without telling anyone: the caller made the change.
    void SetAddress(uint32_t address, int mask);
    uint32_t Address() const;
    int Mask() const;
    QLineEdit* Field(int index) const { return m_fields[index]; }
    // Called after every change the user makes.
    std::function<void()> onEdited;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, 4> m_fields{};
};

}  // namespace plat
