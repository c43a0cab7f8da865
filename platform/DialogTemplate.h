// A dialog described as data: the caption, the size and the controls, in dialog units. The display
// server builds real controls from it; the owner keeps a mirror of the controls' state.
#pragma once

#include <string>
#include <vector>

namespace plat {

// An image as C++ data, readable without Qt: the rows of an XPM picture ("w h colours 1", the colour
// lines, then the pixel rows), as Qt's XPM reader takes them.
using Xpm = const char* const*;

enum class ItemKind {
    Static,
    Edit,
    Button,
    DefaultButton,
    CheckBox,
    RadioButton,
    ListBox,
    ComboBox,  // editable: a line of text with a drop-down list of items
    GroupBox,
    DropList,     // a combo box whose text is one of its items
    IPAddress,    // four fields of 0 to 255 between dots
    UnitsButton,  // the display server puts a push button with the same id in its place
    Icon          // a picture showing the item's icon
};

// Item styles the display server honours.
constexpr unsigned kItemBorder = 0x1;
constexpr unsigned kItemVScroll = 0x2;
constexpr unsigned kItemHScroll = 0x4;
constexpr unsigned kItemNoSelection = 0x8;
constexpr unsigned kItemReadOnly = 0x10;
constexpr unsigned kItemDisabled = 0x20;
constexpr unsigned kItemCenter = 0x40;  // a static text centred in its rectangle
// The first radio button of a group; the group runs up to the next item with this style.
constexpr unsigned kItemGroup = 0x80;

struct DialogItem {
    ItemKind kind;
    int id;
    std::wstring text;
    int x, y, cx, cy;  // dialog units
    unsigned style = 0;
    Xpm icon = nullptr;  // ItemKind::Icon's picture
};

struct DialogTemplate {
    std::string name;
    std::wstring caption;
    int cx, cy;  // dialog units
    std::wstring fontName;
    int pointSize;
    bool topMost;
    std::vector<DialogItem> items;

    const DialogItem* FindItem(int id) const {
        for (const DialogItem& item : items)
            if (item.id == id)
                return &item;
        return nullptr;
    }
    // The id of the default push button, or 0.
    int DefaultButton() const {
        for (const DialogItem& item : items)
            if (item.kind == ItemKind::DefaultButton)
                return item.id;
        return 0;
    }
};

}  // namespace plat
