// The main window's controls: what each is, where it stands at the window's first size, what a screen
// reader calls it, and the order Tab takes (the order they are made in). The buttons a player reaches for
// while playing have Alt and the letter marked with '&' in their text (shown underlined, and told to a
// screen reader as their shortcut).
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "res/Images.h"
#include "ui/QuenlithDlg.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/LogView.h"
#include "ui/widgets/ValueLabel.h"

namespace {

enum class Kind { kButton, kDefaultButton, kBox, kCombo, kValue, kLog, kCheck, kLabel, kStatus, kPicture };

struct Item {
    int id;
    Kind kind;
    const char* text;
    int x, y, width, height;  // pixels, at the window's first size
    const char* name = nullptr;
    bool disabled = false;
};

// The columns of the six stats, shared by their check boxes, wanted boxes and values.
constexpr int kCol[6] = {93, 143, 191, 245, 300, 356};
constexpr int kTotalCol = 426;

constexpr Item kItems[] = {
    {1, Kind::kButton, "Close", 503, 186, 75, 21},
    {IDC_SEND_TEXT, Kind::kBox, "", 78, 387, 497, 21, "Text to send"},
    {1002, Kind::kBox, "", kCol[0], 77, 35, 21, "Str, wanted"},
    {1003, Kind::kBox, "", kCol[1], 77, 35, 21, "Int, wanted"},
    {1004, Kind::kBox, "", kCol[2], 77, 35, 21, "Wis, wanted"},
    {1005, Kind::kBox, "", kCol[3], 77, 35, 21, "Dex, wanted"},
    {1006, Kind::kBox, "", kCol[4], 77, 35, 21, "Con, wanted"},
    {1007, Kind::kBox, "", kCol[5], 77, 35, 21, "Other, wanted"},
    {IDC_PARSE, Kind::kCombo, "", 78, 218, 497, 22, "Parse string"},
    {IDC_WANT_TOTAL, Kind::kBox, "", kTotalCol, 77, 35, 21, "Total, wanted"},
    {IDC_CONNECT, Kind::kButton, "&Connect", 171, 191, 75, 21},
    {IDC_SERVER, Kind::kBox, "", 78, 162, 251, 21, "Server"},
    {IDC_PORT, Kind::kBox, "", 78, 191, 44, 21, "Port"},
    // Beside Port: a secure connection, the same choice as "tls://" before the server.
    {IDC_TLS, Kind::kCheck, "TLS", 126, 194, 44, 15, "Secure connection (TLS)"},
    {IDC_SEND, Kind::kDefaultButton, "&Send", 17, 387, 53, 21},
    {1014, Kind::kValue, "", kCol[0], 47, 35, 21, "Str, max"},
    {1015, Kind::kValue, "", kCol[1], 47, 35, 21, "Int, max"},
    {1016, Kind::kValue, "", kCol[2], 47, 35, 21, "Wis, max"},
    {1017, Kind::kValue, "", kCol[3], 47, 35, 21, "Dex, max"},
    {1018, Kind::kValue, "", kCol[4], 47, 35, 21, "Con, max"},
    {1019, Kind::kValue, "", kCol[5], 47, 35, 21, "Other, max"},
    {IDC_MAX_TOTAL, Kind::kValue, "", kTotalCol, 47, 60, 21, "Total, max"},
    {1021, Kind::kValue, "", kCol[0], 107, 35, 21, "Str, current"},
    {1022, Kind::kValue, "", kCol[1], 107, 35, 21, "Int, current"},
    {1023, Kind::kValue, "", kCol[2], 107, 35, 21, "Wis, current"},
    {1024, Kind::kValue, "", kCol[3], 107, 35, 21, "Dex, current"},
    {1025, Kind::kValue, "", kCol[4], 107, 35, 21, "Con, current"},
    {1026, Kind::kValue, "", kCol[5], 107, 35, 21, "Other, current"},
    {IDC_CUR_TOTAL, Kind::kValue, "", kTotalCol, 107, 60, 21, "Total, current"},
    {IDC_OUTPUT, Kind::kLog, "", 78, 249, 497, 125, "Log"},
    {1030, Kind::kCheck, "Str", kCol[0], 23, 38, 15},
    {1031, Kind::kCheck, "Int", kCol[1], 23, 36, 15},
    {1032, Kind::kCheck, "Wis", kCol[2], 23, 42, 15},
    {1033, Kind::kCheck, "Dex", kCol[3], 23, 44, 15},
    {1034, Kind::kCheck, "Con", kCol[4], 23, 44, 15},
    {1035, Kind::kCheck, "Other", kCol[5], 23, 50, 15},
    {IDC_USE_TOTAL, Kind::kCheck, "Total", kTotalCol, 23, 48, 15},
    {IDC_STATUS, Kind::kStatus, "Ready", 239, 134, 164, 12},
    {IDC_STATIC, Kind::kLabel, "Server", 17, 162, 33, 12},
    {IDC_STATIC, Kind::kLabel, "Port", 17, 191, 21, 12},
    {IDC_STATIC, Kind::kLabel, "Parse string", 17, 219, 59, 12},
    {IDC_STATIC, Kind::kLabel, "Stats Wanted", 17, 77, 66, 12},
    {IDC_STATIC, Kind::kLabel, "Max stats", 17, 47, 48, 12},
    {IDC_STATIC, Kind::kLabel, "Current stats", 17, 107, 63, 12},
    {IDC_STATIC, Kind::kLabel, "Total rolls", 17, 134, 47, 12},
    {IDC_TOTAL_ROLLS, Kind::kValue, "", 93, 134, 41, 21, "Total rolls"},
    // Blank while the entry sets no limit and the server has not counted.
    {IDC_STATIC, Kind::kLabel, "Left", 138, 134, 20, 12},
    {IDC_ROLLS_LEFT, Kind::kValue, "", 160, 134, 28, 21, "Rolls left"},
    {IDC_STATIC, Kind::kLabel, "Status:", 191, 134, 35, 12},
    {IDC_DISCARD, Kind::kButton, "&Discard Roll", 503, 23, 75, 21, nullptr, true},
    {IDC_ACCEPT, Kind::kButton, "&Accept Roll", 503, 50, 75, 21, nullptr, true},
    {IDC_DISCONNECT, Kind::kButton, "D&isconnect", 252, 191, 75, 21, nullptr, true},
    {IDC_AUTO_ACCEPT, Kind::kCheck, "Auto accept", 504, 78, 83, 15},
    {IDC_HELP_BUTTON, Kind::kButton, "Help", 503, 161, 75, 21},
    // Its label takes two lines beside the box; a screen reader reads it as one phrase.
    {IDC_SEND_FILE_CHECK, Kind::kCheck, "Send file\non accept", 504, 98, 80, 30, "Send file on accept"},
    {IDC_SELECT_FILE, Kind::kButton, "Select &file", 503, 132, 75, 21},
    {IDC_STATIC, Kind::kPicture, res::kLogo, 344, 146, 144, 66, "Quenlith logo"},
};

constexpr int kFirstWidth = 597;
constexpr int kFirstHeight = 431;

QFont DialogFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The log's face: fixed pitch, so that the columns of game text line up.
QFont LogFont() {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSize(8);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The values of the current roll and the wanted total stand out: bold, in a cell 16 pixels high.
QFont BoldFont() {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setWeight(QFont::Bold);
    int px = 16;
    font.setPixelSize(px);
    while (px > 1 && QFontMetrics(font).height() > 16)
        font.setPixelSize(--px);
    return font;
}

QWidget* Make(const Item& item, QWidget* parent) {
    const QString text = QString::fromLatin1(item.text);
    switch (item.kind) {
        case Kind::kButton:
        case Kind::kDefaultButton: {
            auto* button = new QPushButton(text, parent);
            button->setAutoDefault(false);
            button->setDefault(item.kind == Kind::kDefaultButton);
            return button;
        }
        case Kind::kBox:
            return new QLineEdit(parent);
        case Kind::kCombo: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);  // the edit field keeps exactly what the player types
            combo->setMaxVisibleItems(6);
            return combo;
        }
        case Kind::kValue:
            return new ValueLabel(parent);
        case Kind::kLog:
            return new LogView(parent);
        case Kind::kCheck:
            return new QCheckBox(text, parent);
        case Kind::kLabel:
        case Kind::kStatus: {
            auto* label = new QLabel(parent);
            // Marked before its first text: setting a text makes the toolkit ask for the label's
            // accessible interface, which is kept from then on.
            if (item.kind == Kind::kStatus)
                label->setProperty(widgets::kStatusProperty, true);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            return label;
        }
        case Kind::kPicture: {
            auto* label = new QLabel(parent);
            label->setPixmap(QPixmap(text));
            return label;
        }
    }
    return nullptr;
}

}  // namespace

void CQuenlithDlg::MakeControls() {
    widgets::InstallAccessibleFactory();
    setProperty(widgets::kMainWindowProperty, true);
    setWindowTitle(QStringLiteral("Harrowin's Stat Roller"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The title bar takes the small picture, the task switcher the large one.
    QIcon icon;
    icon.addFile(QString::fromLatin1(res::kIcon16), QSize(16, 16));
    icon.addFile(QString::fromLatin1(res::kIcon32), QSize(32, 32));
    setWindowIcon(icon);
    const QFont font = DialogFont();
    setFont(font);
    const QFont bold = BoldFont();
    std::unordered_map<std::string, QWidget*> named;
    for (const Item& item : kItems) {
        QWidget* control = Make(item, this);
        control->setFont(item.kind == Kind::kLog ? LogFont() : font);
        control->setGeometry(item.x, item.y, item.width, item.height);
        // Each control keeps its size: a label's new value then asks for no layout of the window, which
        // would wake the event loop for every value of every roll. The log alone grows with the window.
        control->setFixedSize(item.width, item.height);
        if (item.disabled)
            control->setEnabled(false);
        if (item.name)
            control->setAccessibleName(QString::fromLatin1(item.name));
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && item.name)
            combo->lineEdit()->setAccessibleName(QString::fromLatin1(item.name));
        if (item.name)
            named.emplace(item.name, control);
        if (item.id != IDC_STATIC)
            m_controls.emplace(item.id, control);
        // A label that names a control is its label for a screen reader.
        if (item.kind == Kind::kLabel) {
            const auto it = named.find(item.text);
            if (it != named.end())
                static_cast<QLabel*>(control)->setBuddy(it->second);
        }
    }
    m_btnDisconnect = static_cast<QPushButton*>(Control(IDC_DISCONNECT));
    m_btnConnect = static_cast<QPushButton*>(Control(IDC_CONNECT));
    m_btnDiscard = static_cast<QPushButton*>(Control(IDC_DISCARD));
    m_btnAccept = static_cast<QPushButton*>(Control(IDC_ACCEPT));
    m_comboParse = static_cast<QComboBox*>(Control(IDC_PARSE));
    m_editOutput = static_cast<LogView*>(Control(IDC_OUTPUT));
    m_labelStatus = static_cast<QLabel*>(Control(IDC_STATUS));
    for (int i = 0; i < 7; ++i)
        m_editStat[i] = Control(IDC_CUR_STR + i);
    m_editStat[7] = Control(IDC_WANT_TOTAL);
    for (QWidget* value : m_editStat)
        value->setFont(bold);

    BindSecureChoice();
    // The log has no label to carry a letter: Alt+L takes the focus there from anywhere in the window,
    // in place of a dozen Tabs, and a screen reader tells the key with the log.
    auto* toLog = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_L), this);
    connect(toLog, &QShortcut::activated, this, [this] { m_editOutput->setFocus(Qt::ShortcutFocusReason); });
    m_editOutput->setAccessibleDescription(QStringLiteral("Alt+L"));

    m_firstSize = QSize(kFirstWidth, kFirstHeight);
    m_logAtFirstSize = m_editOutput->geometry();
    setMinimumSize(m_firstSize);
    resize(m_firstSize);
}

void CQuenlithDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (!m_editOutput)
        return;
    // The log takes all the room the window has grown by; what stands below it moves down with its
    // bottom edge, and the rest keeps its place.
    const int wider = std::max(0, width() - m_firstSize.width());
    const int taller = std::max(0, height() - m_firstSize.height());
    const QSize size(m_logAtFirstSize.width() + wider, m_logAtFirstSize.height() + taller);
    m_editOutput->setFixedSize(size);
    const int logBottom = m_logAtFirstSize.bottom();
    for (const Item& item : kItems)
        if (item.y > logBottom)
            if (QWidget* below = Control(item.id))
                below->move(item.x, item.y + taller);
}
