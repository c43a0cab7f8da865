// A dialog described as data: the caption, the size and the controls, in dialog units. The display
// server builds real controls from it; the owner keeps a mirror of the controls' state.
#pragma once

#include <string>
#include <vector>

namespace plat {

enum class ItemKind {
    Static,
    Edit,
    Button,
    DefaultButton,
    CheckBox,
    RadioButton,
    ListBox,
    ComboBox,
    GroupBox
};

// Item styles the display server honours.
constexpr unsigned kItemBorder = 0x1;
constexpr unsigned kItemVScroll = 0x2;
constexpr unsigned kItemHScroll = 0x4;
constexpr unsigned kItemNoSelection = 0x8;
constexpr unsigned kItemReadOnly = 0x10;
constexpr unsigned kItemDisabled = 0x20;

struct DialogItem {
    ItemKind kind;
    int id;
    std::wstring text;
    int x, y, cx, cy;  // dialog units
    unsigned style = 0;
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
