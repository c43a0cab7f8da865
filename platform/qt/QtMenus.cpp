/*
 * Turns a tree of MenuItem into Qt menus. Each command becomes an action that holds its id as
 * object name and property, and calls onCommand with that id when triggered. Connections are bound
 * to context, so they end when context is destroyed.
 */
#include "platform/qt/QtMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/QtSupport.h"

namespace plat {

namespace {

QAction* CommandAction(const MenuItem& item, QObject* parent, QObject* context,
                       const CommandHandler& onCommand) {
    auto* action = new QAction(ToQString(item.text), parent);
    action->setObjectName(QString::number(item.id));
    action->setProperty(kItemIdProperty, item.id);
    // Only items marked checked become checkable, so an item that starts unchecked cannot be
    // checked later.
    if (item.checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    int id = item.id;
    QObject::connect(action, &QAction::triggered, context, [onCommand, id] { onCommand(id); });
    return action;
}

}  // namespace

void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items, QObject* context,
                  const CommandHandler& onCommand) {
    for (const MenuItem& item : items) {
        // An item with children becomes a submenu, filled recursively, and its own id is not used.
        if (!item.items.empty())
            AddMenuItems(menu->addMenu(ToQString(item.text)), item.items, context, onCommand);
        else if (item.id == 0 && item.text.empty())
            menu->addSeparator();
        else
            menu->addAction(CommandAction(item, menu, context, onCommand));
    }
}

void FillMenuBar(QMenuBar* bar, const std::vector<MenuItem>& items, QObject* context,
                 const CommandHandler& onCommand) {
    for (const MenuItem& item : items) {
        if (!item.items.empty())
            AddMenuItems(bar->addMenu(ToQString(item.text)), item.items, context, onCommand);
        else if (item.id != 0)
            bar->addAction(CommandAction(item, bar, context, onCommand));
    }
}

}  // namespace plat
