#include "ui/FormBinder.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <charconv>
#include <cstdint>

#include "ui/Latin1.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/ValueLabel.h"

using ui::FromQ;
using ui::ToQ;

const char* const FormBinder::kBadNumber = "Please enter a whole number from 0 to 4294967295.";

namespace {

// A control's text ends at its first zero byte: the control shows, and a pull reads back, what is before.
std::string Shown(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

QString ShownQ(const std::string& text) {
    return ToQ(std::string_view(text).substr(0, text.find('\0')));
}

// An unsigned 32-bit decimal number, with blanks allowed around it; anything else does not read.
bool ReadUnsigned(const std::string& text, unsigned& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (p == end)
        return false;
    std::uint32_t v = 0;
    const auto [last, ec] = std::from_chars(p, end, v, 10);
    if (ec != std::errc() || last != end)
        return false;
    value = v;
    return true;
}

// Whether a number box's text reads as a number.
bool Reads(QWidget& box) {
    unsigned value = 0;
    return ReadUnsigned(FromQ(static_cast<QLineEdit&>(box).text()), value);
}

}  // namespace

// One control and its member. `changes` counts the control's changes, from its signals; while it stands
// at `seenAt`, the control still shows what the binding last read or wrote.
struct FormBinder::Binding {
    enum class Kind { kNumberBox, kNumberLabel, kTextBox, kTextLabel, kTextValue, kCombo, kCheck };

    Binding(Kind k, QWidget* w) : kind(k), widget(w) {}
    virtual ~Binding() = default;
    bool Holds() const { return known && changes == seenAt; }
    void Seen() {
        known = true;
        seenAt = changes;
    }

    const Kind kind;
    QPointer<QWidget> widget;
    unsigned changes = 0;
    unsigned seenAt = 0;
    bool known = false;
    unsigned* number = nullptr;
    std::string* text = nullptr;
    int* check = nullptr;
    // What the control showed when last read or written.
    unsigned shownNumber = 0;
    std::string shownText;
    QString shownQ;  // a label's text as the toolkit handed it out
    int shownCheck = 0;
    // How often the player has been told that the box holds no number.
    unsigned reports = 0;
};

// Watches a number box for the player leaving it: by Tab, by a click elsewhere or by a shortcut, not by
// the window losing the focus (to another program, or to a message box). What the box holds is looked
// at once the leaving has been handled: a click is over (the button it pressed has done its work, which
// may have told the player already) and no handler is running.
class FormBinder::LeaveWatch : public QObject {
public:
    LeaveWatch(FormBinder& form, Binding& b, QLineEdit* box) : QObject(box), m_form(form), m_b(b) {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && watched == parent() && !m_waitingForRelease) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            m_reportsWhenLeft = m_b.reports;
            if (QGuiApplication::mouseButtons() != Qt::NoButton) {
                m_waitingForRelease = true;
                qApp->installEventFilter(this);
            } else {
                LookLater();
            }
        } else if (e->type() == QEvent::MouseButtonRelease && m_waitingForRelease) {
            m_waitingForRelease = false;
            qApp->removeEventFilter(this);
            LookLater();
        }
        return false;
    }

private:
    void LookLater() {
        QMetaObject::invokeMethod(
            this, [this, reports = m_reportsWhenLeft] { m_form.Left(m_b, reports); }, Qt::QueuedConnection);
    }

    FormBinder& m_form;
    Binding& m_b;
    unsigned m_reportsWhenLeft = 0;
    bool m_waitingForRelease = false;
};

FormBinder::FormBinder(Complain complain) : m_complain(std::move(complain)) {}

bool FormBinder::ReadNumber(const QString& text, unsigned& value) {
    return ReadUnsigned(FromQ(text), value);
}

FormBinder::~FormBinder() {
    // The boxes outlive the binder (they go with the window after its members): their watches must not.
    for (const QPointer<QObject>& watch : m_watches)
        delete watch.data();
}

void FormBinder::Number(QLineEdit* box, unsigned& value) {
    auto& b = *m_bindings.emplace_back(std::make_unique<Binding>(Binding::Kind::kNumberBox, box));
    b.number = &value;
    QObject::connect(box, &QLineEdit::textChanged, box, [&b] { ++b.changes; });
    m_watches.emplace_back(new LeaveWatch(*this, b, box));
}

void FormBinder::Report(Binding& b) {
    ++b.reports;
    if (m_complain)
        m_complain(kBadNumber);
    if (auto* box = static_cast<QLineEdit*>(b.widget.data())) {
        box->setFocus();
        box->selectAll();
    }
}

void FormBinder::Left(Binding& b, unsigned reportsWhenLeft) {
    auto* box = static_cast<QLineEdit*>(b.widget.data());
    // Told since (by the pull of the button the click pressed), back in the box, or the window closed.
    if (!box || b.reports != reportsWhenLeft || box->hasFocus() || !box->isVisible())
        return;
    if (!Reads(*box))
        Report(b);
}

void FormBinder::Number(ValueLabel* label, unsigned& value) {
    auto& b = *m_bindings.emplace_back(std::make_unique<Binding>(Binding::Kind::kNumberLabel, label));
    b.number = &value;
}

void FormBinder::Text(QLineEdit* box, std::string& value) {
    auto& b = *m_bindings.emplace_back(std::make_unique<Binding>(Binding::Kind::kTextBox, box));
    b.text = &value;
    QObject::connect(box, &QLineEdit::textChanged, box, [&b] { ++b.changes; });
}

void FormBinder::Text(QLabel* label, std::string& value) {
    auto& b = *m_bindings.emplace_back(std::make_unique<Binding>(Binding::Kind::kTextLabel, label));
    b.text = &value;
}

void FormBinder::Text(ValueLabel* label, std::string& value) {
    auto& b = *m_bindings.emplace_back(std::make_unique<Binding>(Binding::Kind::kTextValue, label));
    b.text = &value;
}

void FormBinder::ComboText(QComboBox* box, std::string& value) {
    auto& b = *m_bindings.emplace_back(std::make_unique<Binding>(Binding::Kind::kCombo, box));
    b.text = &value;
    // What a push selects depends on the entries too.
    auto count = [&b] { ++b.changes; };
    QObject::connect(box, &QComboBox::editTextChanged, box, count);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, count);
    QAbstractItemModel* model = box->model();
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, count);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, count);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, count);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, box, count);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, box, count);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, count);
}

void FormBinder::Check(QAbstractButton* box, int& value) {
    auto& b = *m_bindings.emplace_back(std::make_unique<Binding>(Binding::Kind::kCheck, box));
    b.check = &value;
    QObject::connect(box, &QAbstractButton::toggled, box, [&b] { ++b.changes; });
}

bool FormBinder::Pull(bool background) {
    using Kind = Binding::Kind;
    for (const auto& binding : m_bindings) {
        Binding& b = *binding;
        if (!b.widget)
            continue;
        switch (b.kind) {
            case Kind::kNumberBox: {
                if (b.Holds()) {
                    *b.number = b.shownNumber;
                    break;
                }
                auto* box = static_cast<QLineEdit*>(b.widget.data());
                unsigned value = 0;
                if (!ReadUnsigned(FromQ(box->text()), value)) {
                    // A box the player is typing in does not stop a roll: its member keeps the last
                    // number, and the player hears of it on leaving the box.
                    if (background)
                        break;
                    Report(b);
                    return false;
                }
                *b.number = b.shownNumber = value;
                b.Seen();
                break;
            }
            case Kind::kNumberLabel: {
                auto* label = static_cast<ValueLabel*>(b.widget.data());
                if (!b.known || label->Changes() != b.seenAt) {
                    unsigned value = 0;
                    b.shownNumber = ReadUnsigned(FromQ(label->Text()), value) ? value : 0;
                    b.known = true;
                    b.seenAt = label->Changes();
                }
                *b.number = b.shownNumber;
                break;
            }
            case Kind::kTextBox:
            case Kind::kCombo:
                if (!b.Holds()) {
                    b.shownText =
                        FromQ(b.kind == Kind::kCombo ? static_cast<QComboBox*>(b.widget.data())->currentText()
                                                     : static_cast<QLineEdit*>(b.widget.data())->text());
                    b.Seen();
                }
                *b.text = b.shownText;
                break;
            case Kind::kTextLabel: {
                // The program is the label's only writer, but it reads what the label shows.
                auto* label = static_cast<QLabel*>(b.widget.data());
                if (!b.known || !label->text().isSharedWith(b.shownQ)) {
                    b.shownQ = label->text();
                    b.shownText = FromQ(b.shownQ);
                    b.known = true;
                }
                *b.text = b.shownText;
                break;
            }
            case Kind::kTextValue:
                // Written by the program alone: what it last pushed.
                if (!b.known) {
                    b.shownText = FromQ(static_cast<ValueLabel*>(b.widget.data())->Text());
                    b.known = true;
                }
                *b.text = b.shownText;
                break;
            case Kind::kCheck:
                if (!b.Holds()) {
                    b.shownCheck = static_cast<QAbstractButton*>(b.widget.data())->isChecked() ? 1 : 0;
                    b.Seen();
                }
                *b.check = b.shownCheck;
                break;
        }
    }
    return true;
}

void FormBinder::Push() {
    using Kind = Binding::Kind;
    for (const auto& binding : m_bindings) {
        Binding& b = *binding;
        if (!b.widget)
            continue;
        switch (b.kind) {
            case Kind::kNumberBox:
                if (b.Holds() && b.shownNumber == *b.number)
                    break;
                // A box the player is typing in that holds no number yet keeps the typing, while the value
                // it stood for is unchanged.
                if (b.known && b.shownNumber == *b.number && !Reads(*b.widget))
                    break;
                static_cast<QLineEdit*>(b.widget.data())->setText(QString::number(*b.number));
                b.shownNumber = *b.number;
                b.Seen();
                break;
            case Kind::kNumberLabel: {
                auto* label = static_cast<ValueLabel*>(b.widget.data());
                if (b.known && label->Changes() == b.seenAt && b.shownNumber == *b.number)
                    break;
                label->SetNumber(*b.number);
                b.shownNumber = *b.number;
                b.known = true;
                b.seenAt = label->Changes();
                break;
            }
            case Kind::kTextBox:
                if (b.Holds() && b.shownText == *b.text)
                    break;
                static_cast<QLineEdit*>(b.widget.data())->setText(ShownQ(*b.text));
                b.shownText = Shown(*b.text);
                b.Seen();
                break;
            case Kind::kTextLabel: {
                auto* label = static_cast<QLabel*>(b.widget.data());
                if (b.known && b.shownText == *b.text && label->text().isSharedWith(b.shownQ))
                    break;
                label->setText(ShownQ(*b.text));
                b.shownQ = label->text();
                b.shownText = Shown(*b.text);
                b.known = true;
                // The label tells of its new name itself; a test that records it hears it here.
                if (label->property(widgets::kStatusProperty).toBool())
                    widgets::Told(label, QAccessible::NameChanged);
                break;
            }
            case Kind::kTextValue:
                if (b.known && b.shownText == *b.text)
                    break;
                static_cast<ValueLabel*>(b.widget.data())->SetText(ShownQ(*b.text));
                b.shownText = Shown(*b.text);
                b.known = true;
                break;
            case Kind::kCombo: {
                // The same text pushed into a box that has not changed since selects the same entry again.
                if (b.Holds() && b.shownText == *b.text)
                    break;
                // Only an entry that is the text itself is selected: one that merely begins with it would
                // put a longer parse string in place of the one the player typed.
                auto* combo = static_cast<QComboBox*>(b.widget.data());
                const QString value = ShownQ(*b.text);
                const int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (index >= 0)
                    combo->setCurrentIndex(index);
                if (index < 0 || combo->currentText() != value)
                    combo->setEditText(value);
                b.shownText = Shown(*b.text);
                b.Seen();
                break;
            }
            case Kind::kCheck:
                if (b.Holds() && b.shownCheck == *b.check)
                    break;
                static_cast<QAbstractButton*>(b.widget.data())->setChecked(*b.check != 0);
                b.shownCheck = *b.check != 0 ? 1 : 0;
                b.Seen();
                break;
        }
    }
}
