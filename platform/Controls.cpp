// Buttons and combo boxes.
#include <QAbstractButton>
#include <QComboBox>

#include "platform/Wnd.h"
#include "platform/impl/QtInternals.h"

using platform::W;

int CButton::GetCheck() const {
    auto* b = m_hWnd ? qobject_cast<QAbstractButton*>(W(m_hWnd)) : nullptr;
    return b && b->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int check) {
    auto* b = m_hWnd ? qobject_cast<QAbstractButton*>(W(m_hWnd)) : nullptr;
    if (b && b->isChecked() != (check != 0))
        b->setChecked(check != 0);
}

// --- combo boxes

namespace {
QComboBox* Combo(HWND h) {
    return h ? qobject_cast<QComboBox*>(W(h)) : nullptr;
}
}  // namespace

int CComboBox::GetCount() const {
    QComboBox* c = Combo(m_hWnd);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
    QComboBox* c = Combo(m_hWnd);
    return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    QComboBox* c = Combo(m_hWnd);
    if (!c)
        return CB_ERR;
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        return CB_ERR;
    }
    if (c->currentIndex() != index)
        c->setCurrentIndex(index);  // which lays its edit field out again, even for the current entry
    // Selecting the entry that is already current still replaces whatever was typed over it.
    if (c->currentText() != c->itemText(index))
        c->setEditText(c->itemText(index));
    return index;
}

int CComboBox::InsertString(int index, LPCTSTR text) {
    QComboBox* c = Combo(m_hWnd);
    if (!c)
        return CB_ERR;
    if (index < 0 || index > c->count())
        index = c->count();
    const QString edit = c->currentText();
    const bool wasEmpty = c->count() == 0;
    c->insertItem(index, platform::ToQ(text));
    // Adding to the list leaves the edit field as the user sees it.
    if (wasEmpty || c->currentText() != edit) {
        c->setCurrentIndex(-1);
        c->setEditText(edit);
    }
    return index;
}

int CComboBox::DeleteString(int index) {
    QComboBox* c = Combo(m_hWnd);
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    c->removeItem(index);
    return c->count();
}

int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
    QComboBox* c = Combo(m_hWnd);
    if (!c)
        return CB_ERR;
    const QString t = platform::ToQ(text);
    const int n = c->count();
    for (int k = 0; k < n; ++k) {
        const int i = (startAfter + 1 + k) % n;
        if (i >= 0 && c->itemText(i) == t)
            return i;
    }
    return CB_ERR;
}

void CComboBox::GetLBText(int index, CString& text) const {
    QComboBox* c = Combo(m_hWnd);
    text = c && index >= 0 && index < c->count() ? platform::FromQ(c->itemText(index)) : CString();
}

namespace {

// Case is folded for A-Z only, as everywhere in the program's text handling. Compared character by
// character: every push of the form selects its parse string again, so this runs for every roll.
bool StartsWithNoCase(const QString& item, const QString& prefix) {
    if (item.size() < prefix.size())
        return false;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (fold(item[i].unicode()) != fold(prefix[i].unicode()))
            return false;
    return true;
}

}  // namespace

int CComboBox::SelectString(int startAfter, LPCTSTR prefix) {
    QComboBox* c = Combo(m_hWnd);
    if (!c)
        return CB_ERR;
    const QString p = platform::ToQ(prefix);
    const int n = c->count();
    for (int k = 0; k < n; ++k) {
        const int i = (startAfter + 1 + k) % n;
        if (i < 0)
            continue;
        if (StartsWithNoCase(c->itemText(i), p))
            return SetCurSel(i);
    }
    return CB_ERR;
}
