// Buttons and combo boxes.
#include <QAbstractButton>
#include <QComboBox>

#include "platform/Wnd.h"
#include "platform/impl/QtInternals.h"

using qtl::W;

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
    c->setCurrentIndex(index);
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
    c->insertItem(index, qtl::ToQ(text));
    // Adding to the list leaves the edit field as the user sees it.
    if (wasEmpty || c->currentText() != edit) {
        c->setCurrentIndex(-1);
        c->setEditText(edit);
    }
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const {
    QComboBox* c = Combo(m_hWnd);
    text = c && index >= 0 && index < c->count() ? qtl::FromQ(c->itemText(index)) : CString();
}

int CComboBox::SelectString(int startAfter, LPCTSTR prefix) {
    QComboBox* c = Combo(m_hWnd);
    if (!c)
        return CB_ERR;
    const QString p = qtl::ToQ(prefix);
    const int n = c->count();
    for (int k = 0; k < n; ++k) {
        const int i = (startAfter + 1 + k) % n;
        if (i < 0)
            continue;
        const QString item = c->itemText(i);
        // Case is folded for A-Z only, as everywhere in the program's text handling.
        if (item.size() >= p.size() &&
            CString(qtl::FromQ(item.left(p.size()))).CompareNoCase(qtl::FromQ(p)) == 0)
            return SetCurSel(i);
    }
    return CB_ERR;
}
