/*
 * Holds the program's dialog templates and string resources as compile-time tables that the window
 * layer looks up by number. Each item array lists one window's controls: number, kind, caption,
 * position and size in dialog units, style bits and image resource. kTemplates ties each array to
 * its window's number, caption, size, font and frame style. FindDialogTemplate and FindString are
 * the lookups the program registers through Program(). Neither allocates, and every pointer they
 * return points into static data that lives as long as the process.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "res/Program.h"
#include "res/Resource.h"
#include "res/Version.h"

namespace res {
namespace {

using K = ItemKind;
using enum DialogItem::Style;
using enum DialogTemplate::Style;

// Ids 1002-1007, 1014-1019, 1021-1026 and 1030-1035 share these columns. A box or value is named by
// its column's stat and its row's label, since the labels come after them in the template.
constexpr int kCol[6] = {62, 95, 127, 163, 200, 237};

// Entry order here is the tab order, so the text-to-send box comes second even though it sits at
// the bottom of the window. Id 1 is the OK answer, so the Close button ends the dialog with it,
// and every unnumbered label shares IDC_STATIC. The stat grid puts the check boxes at y 15, maxima
// at 31, wanted boxes at 51 and current values at 71, with each row's total at x 284.
constexpr DialogItem kMainItems[] = {
    {1, K::PushButton, "Close", 335, 124, 50, 14, 0, 0},
    {IDC_SEND_TEXT, K::Edit, "", 52, 258, 331, 14, 0, 0, "Text to send"},
    {1002, K::Edit, "", kCol[0], 51, 23, 14, 0, 0, "Str, wanted"},
    {1003, K::Edit, "", kCol[1], 51, 23, 14, 0, 0, "Int, wanted"},
    {1004, K::Edit, "", kCol[2], 51, 23, 14, 0, 0, "Wis, wanted"},
    {1005, K::Edit, "", kCol[3], 51, 23, 14, 0, 0, "Dex, wanted"},
    {1006, K::Edit, "", kCol[4], 51, 23, 14, 0, 0, "Con, wanted"},
    {1007, K::Edit, "", kCol[5], 51, 23, 14, 0, 0, "Other, wanted"},
    {IDC_PARSE, K::ComboBox, "", 52, 145, 331, 60, kDropDown | kSort | kVScroll, 0, "Parse string"},
    {IDC_WANT_TOTAL, K::Edit, "", 284, 51, 23, 14, kMultiLine, 0, "Total, wanted"},
    {IDC_CONNECT, K::PushButton, "Connect", 114, 127, 50, 14, 0, 0},
    {IDC_SERVER, K::Edit, "", 52, 108, 167, 14, 0, 0, "Server"},
    {IDC_PORT, K::Edit, "", 52, 127, 58, 14, 0, 0, "Port"},
    {IDC_SEND, K::DefPushButton, "Send", 11, 258, 35, 14, 0, 0},
    {1014, K::ValueLabel, "", kCol[0], 31, 23, 14, 0, 0, "Str, max"},
    {1015, K::ValueLabel, "", kCol[1], 31, 23, 14, 0, 0, "Int, max"},
    {1016, K::ValueLabel, "", kCol[2], 31, 23, 14, 0, 0, "Wis, max"},
    {1017, K::ValueLabel, "", kCol[3], 31, 23, 14, 0, 0, "Dex, max"},
    {1018, K::ValueLabel, "", kCol[4], 31, 23, 14, 0, 0, "Con, max"},
    {1019, K::ValueLabel, "", kCol[5], 31, 23, 14, 0, 0, "Other, max"},
    {IDC_MAX_TOTAL, K::ValueLabel, "", 284, 31, 40, 14, 0, 0, "Total, max"},
    {1021, K::ValueLabel, "", kCol[0], 71, 23, 14, 0, 0, "Str, current"},
    {1022, K::ValueLabel, "", kCol[1], 71, 23, 14, 0, 0, "Int, current"},
    {1023, K::ValueLabel, "", kCol[2], 71, 23, 14, 0, 0, "Wis, current"},
    {1024, K::ValueLabel, "", kCol[3], 71, 23, 14, 0, 0, "Dex, current"},
    {1025, K::ValueLabel, "", kCol[4], 71, 23, 14, 0, 0, "Con, current"},
    {1026, K::ValueLabel, "", kCol[5], 71, 23, 14, 0, 0, "Other, current"},
    {IDC_CUR_TOTAL, K::ValueLabel, "", 284, 71, 40, 14, 0, 0, "Total, current"},
    {IDC_OUTPUT, K::Log, "", 52, 166, 331, 83, kReadOnly | kVScroll | kHScroll, 0, "Log"},
    {1030, K::AutoCheckBox, "Str", kCol[0], 15, 25, 10, 0, 0},
    {1031, K::AutoCheckBox, "Int", kCol[1], 15, 24, 10, 0, 0},
    {1032, K::AutoCheckBox, "Wis", kCol[2], 15, 28, 10, 0, 0},
    {1033, K::AutoCheckBox, "Dex", kCol[3], 15, 29, 10, 0, 0},
    {1034, K::AutoCheckBox, "Con", kCol[4], 15, 29, 10, 0, 0},
    {1035, K::AutoCheckBox, "Other", kCol[5], 15, 33, 10, 0, 0},
    {IDC_USE_TOTAL, K::AutoCheckBox, "Total", 284, 15, 32, 10, 0, 0},
    {IDC_STATUS, K::Static, "Ready", 159, 89, 109, 8, kStatus, 0},
    {IDC_STATIC, K::Static, "Server", 11, 108, 22, 8, 0, 0},
    {IDC_STATIC, K::Static, "Port", 11, 127, 14, 8, 0, 0},
    {IDC_STATIC, K::Static, "Parse string", 11, 146, 38, 8, 0, 0},
    {IDC_STATIC, K::Static, "Stats Wanted", 11, 51, 44, 8, 0, 0},
    {IDC_STATIC, K::Static, "Max stats", 11, 31, 31, 8, 0, 0},
    {IDC_STATIC, K::Static, "Current stats", 11, 71, 40, 8, 0, 0},
    {IDC_STATIC, K::Static, "Total rolls", 11, 89, 31, 8, 0, 0},
    {IDC_TOTAL_ROLLS, K::ValueLabel, "", 62, 89, 27, 14, 0, 0},
    {IDC_STATIC, K::Static, "Status:", 127, 89, 23, 8, 0, 0},
    {IDC_DISCARD, K::PushButton, "Discard Roll", 335, 15, 50, 14, kDisabled, 0},
    {IDC_ACCEPT, K::PushButton, "Accept Roll", 335, 33, 50, 14, kDisabled, 0},
    {IDC_DISCONNECT, K::PushButton, "Disconnect", 168, 127, 50, 14, kDisabled, 0},
    {IDC_AUTO_ACCEPT, K::AutoCheckBox, "Auto accept", 336, 52, 55, 10, 0, 0},
    {IDC_HELP_BUTTON, K::PushButton, "Help", 335, 107, 50, 14, 0, 0},
    {IDC_SEND_FILE_CHECK, K::AutoCheckBox, "Send file on accept", 336, 65, 53, 20, kMultiLine, 0},
    {IDC_SELECT_FILE, K::PushButton, "Select file", 335, 88, 50, 14, 0, 0},
    {IDC_STATIC, K::Bitmap, "", 229, 97, 96, 41, 0, IDB_LOGO, "Quenlith logo"},
};

// "Quenlith Version 1.11": the About box names the version as major.minor.
constexpr auto kAboutVersion = [] {
    constexpr std::string_view prefix = "Quenlith Version ";
    constexpr std::string_view version = kShortVersion;
    // The array is value-initialized, so its one extra byte stays zero after both copies, and
    // data() reads as a terminated string. With the 17-character prefix and a version of 1.11, the
    // array is 22 bytes and the last one is the terminator.
    std::array<char, prefix.size() + version.size() + 1> text{};
    std::copy(prefix.begin(), prefix.end(), text.begin());
    std::copy(version.begin(), version.end(), text.begin() + prefix.size());
    return text;
}();

// The version line points into kAboutVersion, a constexpr static, so the text stays valid as long
// as this table. The icon item shows the IDR_MAINFRAME resource.
constexpr DialogItem kAboutItems[] = {
    {IDC_STATIC, K::Icon, "", 11, 17, 20, 20, 0, IDR_MAINFRAME, "Quenlith"},
    {IDC_STATIC, K::Static, kAboutVersion.data(), 40, 10, 119, 8, 0, 0},
    {IDC_STATIC, K::Static, "Rolls characters until the stats are right", 40, 25, 119, 8, 0, 0},
    {IDC_STATIC, K::Static, "Built on Qt 6", 40, 40, 64, 8, 0, 0},
    {1, K::DefPushButton, "OK", 178, 7, 50, 14, 0, 0},
};

// Charts in two rows of four cells, the last cell holding the figures' heading.
constexpr DialogItem kStatsItems[] = {
    {IDC_STATS_CHART + 0, K::Custom, "", 7, 7, 95, 80, 0, 0},
    {IDC_STATS_CHART + 1, K::Custom, "", 105, 7, 95, 80, 0, 0},
    {IDC_STATS_CHART + 2, K::Custom, "", 203, 7, 95, 80, 0, 0},
    {IDC_STATS_CHART + 3, K::Custom, "", 301, 7, 95, 80, 0, 0},
    {IDC_STATS_CHART + 4, K::Custom, "", 7, 90, 95, 80, 0, 0},
    {IDC_STATS_CHART + 5, K::Custom, "", 105, 90, 95, 80, 0, 0},
    {IDC_STATS_TOTAL_CHART, K::Custom, "", 203, 90, 193, 80, 0, 0},
    {IDC_STATS_TEXT, K::Static, "", 7, 176, 389, 72, 0, 0},
    {IDC_STATS_CLEAR, K::PushButton, "Clear", 290, 252, 50, 14, 0, 0},
    {2, K::PushButton, "Close", 346, 252, 50, 14, 0, 0},
};

// The answers sent to reroll and to accept, for the entry the main window holds.
constexpr DialogItem kAnswersItems[] = {
    {IDC_ANSWER_REROLL, K::Edit, "", 62, 7, 80, 14, 0, 0, "Reroll answer"},
    {IDC_ANSWER_ACCEPT, K::Edit, "", 62, 26, 80, 14, 0, 0, "Accept answer"},
    {1, K::DefPushButton, "OK", 150, 7, 50, 14, 0, 0},
    {2, K::PushButton, "Cancel", 150, 26, 50, 14, 0, 0},
    {IDC_STATIC, K::Static, "Reroll answer", 7, 10, 52, 8, 0, 0},
    {IDC_STATIC, K::Static, "Accept answer", 7, 29, 52, 8, 0, 0},
    {IDC_STATIC, K::Static, "Each is sent as a line of its own; left empty, n and y.", 7, 47, 193, 8, 0, 0},
};

// Sizes are in dialog units for the 8-point face named in each entry. Only the main window carries
// kAppWindow and so shows on the task bar. The statistics window is the only one without
// kModalFrame.
constexpr DialogTemplate kTemplates[] = {
    {IDD_ABOUTBOX, "About Quenlith", 235, 68, "MS Sans Serif", 8, kModalFrame | kCaption | kSysMenu,
     kAboutItems},
    {IDD_QUENLITH_DIALOG, "Harrowin's Stat Roller", 398, 287, "MS Sans Serif", 8,
     kModalFrame | kCaption | kSysMenu | kMinimizeBox | kAppWindow, kMainItems},
    {IDD_ROLL_STATS, "Roll statistics", 403, 272, "MS Sans Serif", 8, kCaption | kSysMenu | kMinimizeBox,
     kStatsItems},
    {IDD_ANSWERS, "Answers", 207, 62, "MS Sans Serif", 8, kModalFrame | kCaption | kSysMenu, kAnswersItems},
};

}  // namespace

// Scans the four entries in order and returns the first whose id matches; for 102 that is the main
// window's template.
const DialogTemplate* FindDialogTemplate(unsigned id) {
    for (const DialogTemplate& t : kTemplates)
        if (t.id == id)
            return &t;
    // Any other number, such as IDD_CERTIFICATE (108), ends the loop without a match.
    return nullptr;
}

// Returns string literals, so the text outlives every caller. The & before a letter marks that
// letter as the menu item's access key.
const char* FindString(unsigned id) {
    switch (id) {
        case IDS_ABOUTBOX:
            return "&About Quenlith...";
        case IDS_ROLL_STATS:
            return "Roll &statistics...";
        case IDS_ANSWERS:
            return "A&nswers...";
        case IDP_SOCKETS_INIT_FAILED:
            return "Windows sockets initialization failed.";
        // Any number not listed, including a dialog number such as 100, gives an empty string
        // rather than nullptr.
        default:
            return "";
    }
}

}  // namespace res
