// What a program gives the layer about itself: its names, and its dialog templates, strings and
// pictures as data. The program registers them once, before its application runs.
#pragma once

#include <span>

// The kinds of control a dialog template holds.
enum class ItemKind {
    PushButton,
    DefPushButton,  // the button Enter clicks
    Edit,           // a one-line box the user types in
    Log,            // the multi-line read-only log: text with line breaks, kept and painted by the layer
    ValueLabel,     // a read-only value the program writes, often many times a second, shown without a box
    ComboBox,       // a drop-down list with an edit field
    AutoCheckBox,   // a check box that ticks and unticks itself when clicked
    Static,         // a label
    Bitmap,         // a picture from the program's images, at its own size
    Icon,           // an icon from the program's images, at its own size
    Custom,         // an empty area the program paints itself
};

// One control of a dialog template, laid out in dialog units.
struct DialogItem {
    // The layer reads kReadOnly (Edit, Log), kNoBorder (Edit), kMultiLine (AutoCheckBox: the label may
    // wrap), kDisabled (any kind) and kStatus (Static); the others keep the template as it was designed.
    enum Style : unsigned {
        kReadOnly = 1u << 0,
        kNoBorder = 1u << 1,
        kMultiLine = 1u << 2,
        kVScroll = 1u << 3,
        kHScroll = 1u << 4,
        kDisabled = 1u << 5,
        kSort = 1u << 6,
        kDropDown = 1u << 7,
        // A label that tells the window's state: assistive technology reads it as a status line and
        // hears each change of it.
        kStatus = 1u << 8,
    };

    int id;
    ItemKind kind;
    const char* text;
    int x, y, cx, cy;
    unsigned style;
    unsigned image;  // resource number of a bitmap or icon item
    // What assistive technology calls the control. Without it a button or check box is called by its
    // text, and a box, value, log or picture by the text of the label just before it in the template
    // (a '&' in that label makes the next letter the key that takes the focus to the control). A label
    // elsewhere in the template whose text is this name is the control's label in the same way.
    const char* name = nullptr;
};

// A dialog as data: the window layer builds it in dialog units, with the controls in template order
// (which is also the tab order).
struct DialogTemplate {
    enum Style : unsigned {
        kModalFrame = 1u << 0,
        kCaption = 1u << 1,
        kSysMenu = 1u << 2,
        kMinimizeBox = 1u << 3,
        kAppWindow = 1u << 4,  // shown on the task bar
    };

    unsigned id;
    const char* caption;
    int cx, cy;
    const char* fontFace;
    int pointSize;
    unsigned style;
    std::span<const DialogItem> items;
};

// The program as the layer sees it. Everything here is the program's static data: the layer keeps the
// pointers, not copies.
struct ProgramResources {
    const char* displayName;  // the name the user sees: the application's name, message box titles
    const char* desktopId;    // the desktop entry's name without ".desktop"; also names the sound source
    const char* version;
    // The template with this number, or nullptr.
    const DialogTemplate* (*findDialogTemplate)(unsigned id);
    // The string resource with this number, or an empty string.
    const char* (*findString)(unsigned id);
    // Resource path of bitmap `id`, or of icon `id` in the image nearest `size` pixels; nullptr if none.
    const char* (*findImage)(unsigned id, int size);
    // The environment variable that, set to anything but "" or "0", lets the toolkit's debug and
    // warning messages through to standard error; without it they are dropped. nullptr: always dropped.
    const char* debugVariable = nullptr;
};

// Registers the program with the layer. Call it before the application runs and before any window,
// message box or sound; a later call replaces the earlier one.
void AfxSetProgramResources(const ProgramResources& program);
