// Menus built from the owner's model: items with ids and texts ("&&" shows an ampersand), popups,
// separators and check marks. A command carries its id in the kItemIdProperty of its action.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "platform/Display.h"

class QMenu;
class QMenuBar;

namespace plat {

using CommandHandler = std::function<void(int id)>;

// Adds the items to a menu; a triggered command calls the handler with its id.
void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items, QObject* context,
                  const CommandHandler& onCommand);
// Fills a menu bar: its top-level items are popups or commands.
void FillMenuBar(QMenuBar* bar, const std::vector<MenuItem>& items, QObject* context,
                 const CommandHandler& onCommand);

}  // namespace plat
