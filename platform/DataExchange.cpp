// Data exchange: pull and push between a dialog's members and its controls.
#include "platform/DataExchange.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/MsgBox.h"
#include "platform/impl/ExchangeMemo.h"
#include "platform/impl/QtInternals.h"
#include "platform/impl/ValueLabel.h"
#include "platform/impl/WidgetText.h"

using platform::TextKind;
using platform::W;

const char* const kBadUnsignedMessage = "Please enter a whole number from 0 to 4294967295.";

ExchangeMemo::ExchangeMemo(QWidget* control) : widget(control), kind(platform::KindOf(control)) {
    auto count = [this] { ++m_ownChanges; };
    switch (kind) {
        case TextKind::kLineEdit:
            QObject::connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, &m_watch, count);
            textChanges = &m_ownChanges;
            break;
        case TextKind::kCombo: {
            // What a push selects depends on the entries too.
            auto* combo = static_cast<QComboBox*>(widget);
            QObject::connect(combo, &QComboBox::editTextChanged, &m_watch, count);
            QObject::connect(combo, &QComboBox::currentTextChanged, &m_watch, count);
            QObject::connect(combo, &QComboBox::currentIndexChanged, &m_watch, count);
            QAbstractItemModel* model = combo->model();
            QObject::connect(model, &QAbstractItemModel::dataChanged, &m_watch, count);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_watch, count);
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_watch, count);
            QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_watch, count);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_watch, count);
            QObject::connect(model, &QAbstractItemModel::modelReset, &m_watch, count);
            textChanges = &m_ownChanges;
            break;
        }
        case TextKind::kValue:
            textChanges = &static_cast<ValueLabel*>(widget)->Changes();
            break;
        case TextKind::kButton:
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                QObject::connect(button, &QAbstractButton::toggled, &m_watch, count);
                checkChanges = &m_ownChanges;
            }
            break;
        case TextKind::kLog:
        case TextKind::kLabel:
        case TextKind::kTitle:
            break;
    }
}

BOOL CWnd::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

CWnd* CDataExchange::FindControl(int id) {
    CWnd* c = m_pDlgWnd->GetDlgItem(id);
    if (!c) {
        m_bFailed = true;
        return nullptr;
    }
    if (m_pDlgWnd->KeepsItems()) {
        std::vector<std::pair<int, CWnd*>>& order = m_pDlgWnd->m_exchangeOrder;
        order.resize(m_next);
        order.emplace_back(id, c);
        ++m_next;
    }
    return c;
}

ExchangeMemo& CDataExchange::MakeMemo(CWnd* control) {
    control->m_memo = std::make_unique<ExchangeMemo>(W(control->m_hWnd));
    return *control->m_memo;
}

namespace {

ExchangeMemo& MemoOf(CWnd* control) {
    return CDataExchange::Memo(control);
}

// The control's text, converted again only when it has changed since the last exchange read it.
const CString& TextOf(ExchangeMemo& memo) {
    if (memo.TextHolds(memo.hasText, memo.textAt))
        return memo.text;
    const unsigned at = memo.TextNow();
    const QString shown = platform::TextOf(memo.widget, memo.kind);
    if (!memo.hasText || !shown.isSharedWith(memo.textSeen)) {
        memo.textSeen = shown;
        memo.text = platform::FromQ(shown);
        memo.hasText = true;
    }
    memo.textAt = at;
    return memo.text;
}

// The pass's next control, or nullptr when the pass has failed or the dialog has no such control.
CWnd* Next(CDataExchange* dx, int id) {
    return dx->m_bFailed ? nullptr : dx->Control(id);
}

// The control shows `value` still, as the last exchange read it.
bool StillShows(ExchangeMemo& memo, const std::string& value) {
    if (!memo.hasText)
        return false;
    if (memo.TextWatched())
        return memo.TextHolds(memo.hasText, memo.textAt) && memo.text.str() == value;
    return platform::TextOf(memo.widget, memo.kind).isSharedWith(memo.textSeen) && memo.text.str() == value;
}

}  // namespace

void CDataExchange::Fail(int id, LPCTSTR message) {
    m_bFailed = true;
    CWnd* c = m_pDlgWnd->GetDlgItem(id);
    // A pull that runs for every line from the server would otherwise raise the same box for every
    // line, and the user could never get to the box to mend it: such pulls report a given bad text in
    // a box once. A pull the user starts (Close, Send, Connect) always reports.
    if (c) {
        ExchangeMemo& memo = MemoOf(c);
        const CString text = platform::GetWidgetText(W(c->m_hWnd));
        if (platform::InBackgroundDispatch() && memo.hasReported && memo.reported == text)
            return;
        memo.hasReported = true;
        memo.reported = text;
    }
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (c) {
        c->SetFocus();
        if (auto* e = qobject_cast<QLineEdit*>(W(c->m_hWnd)))
            e->selectAll();
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd || dx->m_bFailed)
        return;
    if (CWnd* c = dx->Control(id))
        control.Attach(c->m_hWnd);
}

namespace {

// An unsigned 32-bit decimal number, with blanks allowed around it; anything else does not read.
bool ReadUnsigned(const CString& text, UINT& value) {
    const char* p = text;
    const char* end = p + std::char_traits<char>::length(p);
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

}  // namespace

namespace {

// The part of a number's exchange that asks the control: the box has changed since, or is new.
[[gnu::noinline]] void ExchangeNumber(CDataExchange* dx, int id, ExchangeMemo& memo, UINT& value) {
    const bool watched = memo.TextWatched();
    // A push into a control that counts its changes needs not read what it shows.
    QString shown;
    if (!watched || dx->m_bSaveAndValidate)
        shown = platform::TextOf(memo.widget, memo.kind);
    if (!watched && memo.hasNumber && shown.isSharedWith(memo.numberSeen) &&
        (dx->m_bSaveAndValidate || memo.number == value)) {
        value = memo.number;
        return;
    }
    if (dx->m_bSaveAndValidate) {
        UINT v = 0;
        if (!ReadUnsigned(platform::FromQ(shown), v)) {
            memo.hasNumber = false;
            dx->Fail(id, kBadUnsignedMessage);
            return;
        }
        memo.hasReported = false;
        value = v;
    } else if (memo.kind == TextKind::kValue) {
        static_cast<ValueLabel*>(memo.widget)->SetNumber(value);
    } else {
        platform::SetText(memo.widget, memo.kind, QString::number(value));
    }
    // A control that counts its changes is known by the count alone.
    if (!watched)
        memo.numberSeen = platform::TextOf(memo.widget, memo.kind);
    memo.hasNumber = true;
    memo.number = value;
    memo.numberAt = memo.TextNow();
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    CWnd* c = Next(dx, id);
    if (!c)
        return;
    ExchangeMemo& memo = MemoOf(c);
    // The box still holds what the last exchange read or wrote.
    if (memo.TextHolds(memo.hasNumber, memo.numberAt) && (dx->m_bSaveAndValidate || memo.number == value)) {
        value = memo.number;
        return;
    }
    ExchangeNumber(dx, id, memo, value);
}

namespace {

// A text's exchange: a pull gives `read` what the control shows, a push shows `held`.
template <typename Read>
void ExchangeText(CDataExchange* dx, int id, const std::string& held, Read read) {
    CWnd* c = Next(dx, id);
    if (!c)
        return;
    ExchangeMemo& memo = MemoOf(c);
    // A push needs not forget the text read before: a control whose text changes counts the change or
    // holds a new string.
    if (dx->m_bSaveAndValidate)
        read(TextOf(memo));
    else if (!StillShows(memo, held))
        platform::SetText(memo.widget, memo.kind, platform::ToQ(held.c_str()));
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    ExchangeText(dx, id, value.str(), [&value](const CString& shown) { value = shown; });
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    ExchangeText(dx, id, value, [&value](const CString& shown) { value = shown.str(); });
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    auto* b = static_cast<CButton*>(Next(dx, id));
    if (!b)
        return;
    ExchangeMemo& memo = MemoOf(b);
    if (memo.CheckHolds(memo.checkAt) && (dx->m_bSaveAndValidate || memo.check == value)) {
        value = memo.check;
        return;
    }
    if (dx->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
    memo.hasCheck = true;
    memo.check = b->GetCheck();
    memo.checkAt = memo.CheckNow();
}

namespace {

// Pulls the box's text into `value`, or pushes `value` (the same text as `held`) into the box.
template <typename Value>
void ExchangeComboText(CDataExchange* dx, int id, Value& value, const std::string& held) {
    auto* c = static_cast<CComboBox*>(Next(dx, id));
    if (!c)
        return;
    ExchangeMemo& memo = MemoOf(c);
    if (dx->m_bSaveAndValidate) {
        if constexpr (std::is_same_v<Value, CString>)
            value = TextOf(memo);
        else
            value = TextOf(memo).str();
        return;
    }
    // The same text pushed into a box that has not changed since selects the same entry again.
    if (memo.TextHolds(memo.hasPushed, memo.pushedAt) && memo.pushed.str() == held)
        return;
    // Only an entry that is the text itself is selected: one that merely begins with it would put a
    // longer parse string in place of the one the player typed.
    const int index = c->FindStringExact(-1, held.c_str());
    if (index == CB_ERR || c->SetCurSel(index) == CB_ERR)
        c->SetWindowText(held.c_str());
    memo.hasPushed = true;
    memo.pushed = CString(held);
    memo.pushedAt = memo.TextNow();
}

}  // namespace

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    ExchangeComboText(dx, id, value, value.str());
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
    ExchangeComboText(dx, id, value, value);
}
