// Dialog templates as data: the window layer builds each dialog from one of these, laid out in dialog
// units, with the controls in template order (which is also the tab order).
#pragma once

#include <cstddef>
#include <span>

namespace res {

enum class ItemKind { PushButton, DefPushButton, Edit, ComboBox, AutoCheckBox, Static, Bitmap, Icon };

enum ItemStyle : unsigned {
    kReadOnly = 1u << 0,
    kNoBorder = 1u << 1,
    kMultiLine = 1u << 2,  // edit: multi-line style; check box: label may wrap
    kVScroll = 1u << 3,
    kHScroll = 1u << 4,
    kWantReturn = 1u << 5,
    kDisabled = 1u << 6,
    kSort = 1u << 7,
    kDropDown = 1u << 8,
};

struct DialogItem {
    int id;
    ItemKind kind;
    const char* text;
    int x, y, cx, cy;
    unsigned style;
    unsigned image;  // resource number of a bitmap or icon item
};

enum DialogStyle : unsigned {
    kModalFrame = 1u << 0,
    kCaption = 1u << 1,
    kSysMenu = 1u << 2,
    kMinimizeBox = 1u << 3,
    kAppWindow = 1u << 4,  // shown on the task bar
};

struct DialogTemplate {
    unsigned id;
    const char* caption;
    int cx, cy;
    const char* fontFace;
    int pointSize;
    unsigned style;
    std::span<const DialogItem> items;
};

// The template with this number, or nullptr.
const DialogTemplate* FindDialogTemplate(unsigned id);
// The string resource with this number, or an empty string.
const char* FindString(unsigned id);

}  // namespace res

namespace res {

// Resource path of bitmap `id`, or of icon `id` in the image nearest `size` pixels; nullptr if none.
const char* FindImage(unsigned id, int size = 32);

}  // namespace res
