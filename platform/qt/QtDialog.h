// A dialog of the display server, built from a template: controls at their dialog-unit rectangles
// converted with the base units of the template's font. What the user does to the controls goes to the
// owner through the sink; the dialog never closes itself, the owner destroys it.
#pragma once

#include <QDialog>
#include <map>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/qt/QtSupport.h"

namespace plat {

class QtDialog : public QDialog {
public:
    QtDialog(const DialogTemplate& tmpl, InputSink sink);

    // The control of an item, or null. Its object name is the item id.
    QWidget* Item(int id) const;
    void SetItemText(int id, const std::wstring& text);
    void SetListItems(int id, const std::vector<std::wstring>& lines);
    void SetListHorizontalExtent(int id, int pixels);
    void EnableItem(int id, bool enable);
    void ShowItem(int id, bool show);
    // The owner's changes: applied without a notification, since the owner knows them.
    void SetItemCheck(int id, int check);
    void SetItemSelection(int id, int index);
    void SetItemAddress(int id, uint32_t address, int mask);

    // The dialog base units of a font: the average width of the Latin letters and the line height,
    // the way the system derives the size of a dialog unit (4 units across, 8 down).
    static QSize BaseUnits(const QFont& font);

public:
    void accept() override {}
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildItem(const DialogItem& item, const QSize& base);

    InputSink m_sink;
    std::map<int, QWidget*> m_items;
};

}  // namespace plat
