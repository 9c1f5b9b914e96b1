// Names and roles of a dialog's controls for assistive technology, and the interfaces of the controls
// the layer paints itself.
#include "ui/widgets/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "ui/widgets/LogView.h"
#include "ui/widgets/Seams.h"
#include "ui/widgets/ValueLabel.h"

namespace widgets {
namespace {

// SetAccessibleNote stores both on a status label; StatusAccessible reads the note only while the
// label's text still equals the stored one, so a changed status drops the note without anyone
// clearing it.
constexpr const char* kNoteProperty = "quenlithNote";
constexpr const char* kNoteForProperty = "quenlithNoteFor";  // the status text the note was given with

// Where a value label draws its text: this far in from the left of its contents, centred up and down.
constexpr int kValueIndent = 2;

// While g_recording is true, each Told function appends a "kind|..." string to g_told, which
// TakeAccessibleEvents hands over and empties.
bool g_recording = false;
std::vector<std::string> g_told;

// Read-only text with no caret and no selection: enough for a reader to read it and spell it out, and, since
// each character says where it is drawn, for a reader's review of the screen to find it.
class ReadOnlyText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ReadOnlyText(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    // A reader reaches the text interface by casting; every other interface type goes to the
    // widget's default.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // No selection, and a caret fixed at 0: the setters do nothing, so a reader can read the text
    // but not select in it or move through it.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Whole is fetched on every call, so a reader always gets the text shown now.
    QString text(int start, int end) const override { return Whole().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Whole().size()); }
    // On the screen, as the text is drawn on one line.
    QRect characterRect(int offset) const override {
        const QString whole = Whole();
        if (offset < 0 || offset >= whole.size())
            return {};
        const QFontMetrics metrics(widget()->font());
        const QRect box = TextBox();
        // x is the advance of all text before the offset: at offset 3 of "12345" it is the width
        // of "123" past the box's left edge.
        const int x = box.left() + metrics.horizontalAdvance(whole.left(offset));
        // Centred up and down as the text is drawn: a box 20 high with a font 14 high puts the top
        // 3 below the box's top.
        const int y = box.top() + (box.height() - metrics.height()) / 2;
        // A character with no advance still gets a box 1 wide, so a point can land on it.
        const int width = std::max(1, metrics.horizontalAdvance(whole.mid(offset, 1)));
        return {widget()->mapToGlobal(QPoint(x, y)), QSize(width, metrics.height())};
    }
    // Returns the first character whose box holds the point, or -1 when none does, such as a point
    // beside or below the line.
    int offsetAtPoint(const QPoint& point) const override {
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(point))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    // One run with no attributes spans the whole text.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

protected:
    using QAccessibleWidget::text;
    virtual QString Whole() const = 0;
    // Where the text is drawn, in the widget's coordinates.
    virtual QRect TextBox() const { return widget()->contentsRect(); }
};

// A value the program writes: read by its name (its label's) and its value.
class ValueAccessible : public ReadOnlyText {
public:
    explicit ValueAccessible(ValueLabel* label) : ReadOnlyText(label, QAccessible::StaticText) {}
    using ReadOnlyText::text;
    // The value is always the shown text; the name falls back to it only when no accessible name
    // was set, so a value with a name reads as name and value.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || (t == QAccessible::Name && widget()->accessibleName().isEmpty()))
            return Whole();
        return QAccessibleWidget::text(t);
    }

protected:
    QString Whole() const override { return static_cast<const ValueLabel*>(widget())->Text(); }
    QRect TextBox() const override { return widget()->contentsRect().adjusted(kValueIndent, 0, 0, 0); }
};

// A status line: its name is what it shows, then the program's note while the text is the one the note
// came with.
class StatusAccessible : public ReadOnlyText {
public:
    explicit StatusAccessible(QLabel* label) : ReadOnlyText(label, QAccessible::StatusBar) {}
    using ReadOnlyText::text;
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QString name = Whole();
        const QString note = widget()->property(kNoteProperty).toString();
        // With no note, or a note given while the label showed other text, only the text is read:
        // a note set on "Connecting" is not read after the text becomes "Connected".
        if (note.isEmpty() || widget()->property(kNoteForProperty).toString() != name)
            return name;
        if (!name.isEmpty())
            name += QStringLiteral(".?!:").contains(name.back()) ? QStringLiteral(" ") : QStringLiteral(". ");
        return name + note;
    }

protected:
    QString Whole() const override { return static_cast<const QLabel*>(widget())->text(); }
    QRect TextBox() const override {
        const auto* label = static_cast<const QLabel*>(widget());
        const int margin = label->margin();
        // The label's margin sits inside its contents on every side, so the text box shrinks by it
        // on all four.
        return label->contentsRect().adjusted(margin, margin, -margin, -margin);
    }
};

// An area its owner paints: a chart, read by the text the program gives it.
class AreaAccessible : public QAccessibleWidget {
public:
    explicit AreaAccessible(QWidget* area) : QAccessibleWidget(area, QAccessible::Chart) {}
    QString text(QAccessible::Text t) const override {
        // With no accessible name set, the area is named by its window title.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// The toolkit calls this for each object it needs an interface for; the checks run in order: value
// labels and logs by type, a status line only when its class is exactly QLabel, then painted
// areas, main windows and announcers, with nullptr leaving the toolkit's default.
QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (auto* value = dynamic_cast<ValueLabel*>(w))
        return new ValueAccessible(value);
    if (auto* log = dynamic_cast<LogView*>(w))
        return MakeLogAccessible(log);
    if (className == QLatin1String("QLabel") && w->property(kStatusProperty).toBool())
        return new StatusAccessible(static_cast<QLabel*>(w));
    if (w->property(kAreaProperty).toBool())
        return new AreaAccessible(w);
    if (w->isWindow() && w->property(kMainWindowProperty).toBool())
        return new QAccessibleWidget(w, QAccessible::Window);
    return MakeAnnouncerAccessible(w);
}

}  // namespace

void InstallAccessibleFactory() {
    // A function-local static runs the install once, however many windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeAccessible);
        return true;
    }();
    (void)installed;
}

QString Phrase(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    // Each '&' is dropped and the character after it kept: "&&Save" gives "&Save" and "Na&me:"
    // gives "Name:"; a lone '&' at the very end stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;  // "&x" is x with a mnemonic, "&&" a plain '&'
        plain += text[i];
    }
    // simplified turns line breaks and runs of spaces into single spaces and trims both ends, so
    // "Name: " loses its space before the colon is checked.
    plain = plain.simplified();
    if (plain.endsWith(QLatin1Char(':')))
        plain.chop(1);
    return plain;
}

void SetAccessibleNote(QWidget* control, const QString& note) {
    // Only a status line takes the note into its name; any other control keeps it as its
    // description.
    if (!control->property(kStatusProperty).toBool()) {
        control->setAccessibleDescription(note);
        Told(control, QAccessible::DescriptionChanged);
        return;
    }
    control->setProperty(kNoteProperty, note);
    // The text shown now is kept with the note, which is read only while this text stays.
    control->setProperty(kNoteForProperty, static_cast<QLabel*>(control)->text());
    // The note is part of the status line's name, so a reader is told the name changed.
    QAccessibleEvent changed(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    Told(control, QAccessible::NameChanged);
}

void Told(QWidget* control, QAccessible::Event event) {
    if (!g_recording)
        return;
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control);
    // Records the text the event changed: the description for DescriptionChanged, the name
    // otherwise, or empty when the control has no interface.
    const QString text = !read                                      ? QString()
                         : event == QAccessible::DescriptionChanged ? read->text(QAccessible::Description)
                                                                    : read->text(QAccessible::Name);
    const char* kind = event == QAccessible::NameChanged          ? "name"
                       : event == QAccessible::DescriptionChanged ? "description"
                                                                  : "other";
    // For example, a status "Ready" with the note "3 left" is recorded as "name|Ready. 3 left".
    g_told.push_back(std::string(kind) + "|" + text.toStdString());
}

void ToldInserted(int position, const QString& text) {
    if (g_recording)
        g_told.push_back("insert|" + std::to_string(position) + "|" + text.toStdString());
}

void ToldCaretMoved(int position, const QString& line) {
    if (g_recording)
        g_told.push_back("caret|" + std::to_string(position) + "|" + line.toStdString());
}

void ToldAnnounced(const QString& text) {
    if (g_recording)
        g_told.push_back("announce|" + text.toStdString());
}

void RenewAccessible(QWidget* control) {
    QAccessibleInterface* old = QAccessible::queryAccessibleInterface(control);
    if (!old)
        return;
    // The old interface is reported gone before it is deleted; the next query then builds a new
    // one through the factory, which reads the control's role as it is now.
    QAccessibleEvent gone(control, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleEvent made(control, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&made);
    // Focus is reported again so that a reader on the control reads it with its new role.
    if (control->hasFocus()) {
        QAccessibleEvent focus(control, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

bool AccessibleEventsWanted() {
    // A test that records gets the events even when no reader is running.
    return g_recording || QAccessible::isActive();
}

bool RepeatsOnly(std::string_view text, std::unordered_set<std::string>& told) {
    // Enough for a game's prompts and remarks; a flood of new lines starts it afresh.
    constexpr size_t kMostTold = 1024;
    bool repeats = true;
    std::string key;
    // The loop runs up to and including text.size(), so an empty text or one ending in a line end
    // ends with an empty piece, which is blank and adds nothing.
    for (size_t from = 0; from <= text.size();) {
        // A CR LF pair leaves an empty piece between the two, which is blank and skipped.
        size_t to = text.find_first_of("\r\n", from);
        if (to == std::string_view::npos)
            to = text.size();
        key.clear();
        bool blank = true;
        for (const char c : text.substr(from, to - from)) {
            const bool digit = c >= '0' && c <= '9';
            // Each run of digits becomes one '#': "Roll 12 of 340" and "Roll 7 of 9" both give
            // "Roll # of #", so the second counts as a repeat.
            if (!digit || key.empty() || key.back() != '#')
                key += digit ? '#' : c;
            // Only spaces and tabs keep a piece blank; any other character, digits included, makes
            // it count.
            blank = blank && (c == ' ' || c == '\t');
        }
        if (!blank && !told.contains(key)) {
            // At 1024 keys the set is emptied before the new key goes in, so every earlier piece
            // counts as new again.
            if (told.size() >= kMostTold)
                told.clear();
            told.insert(key);
            // The loop goes on after one new piece, so that every new piece of the text joins the
            // set.
            repeats = false;
        }
        from = to + 1;
    }
    return repeats;
}

void RecordAccessibleEvents(bool on) {
    // Switching either way throws away whatever was recorded.
    g_recording = on;
    g_told.clear();
}

std::vector<std::string> TakeAccessibleEvents() {
    // Hands over the recorded strings and leaves the list empty for the next take.
    return std::exchange(g_told, {});
}

}  // namespace widgets
