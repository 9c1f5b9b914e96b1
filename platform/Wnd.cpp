/*
 * Wraps toolkit widgets as CWnd objects reached through window handles, with W and H converting
 * between the two. Child controls are found by their control-id property among a window's direct
 * children. ChildWrapper makes one wrapper of a fitting class per child handle and keeps it for
 * the parent's lifetime, and GetDlgItem can also cache by id. Messages pass through OnWndMsg to
 * the message map and then DefWindowProc, and SendMessage and timers reach a widget's owning CWnd
 * through OwnerOf. Timers are named QTimer children of the widget, one per id.
 */
#include "platform/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "platform/Gdi.h"
#include "platform/Seams.h"
#include "platform/impl/Accessible.h"
#include "platform/impl/ExchangeMemo.h"
#include "platform/impl/GdiInternals.h"
#include "platform/impl/LogView.h"
#include "platform/impl/QtInternals.h"
#include "platform/impl/WidgetText.h"
#include "platform/impl/WndInternals.h"

using platform::H;
using platform::W;

namespace {
// The base CWnd's map has no entries, so for it OnWndMsg always falls through to DefWindowProc.
const MessageMap kEmptyMap;
}  // namespace

// The layer's way to a window's protected hooks.
struct WndInternals {
    // Lets layer code that is not a friend of CWnd call the protected RefreshControlColour hook.
    static void RefreshControlColour(CWnd& window, HWND control) { window.RefreshControlColour(control); }
};

namespace platform {

void RefreshControlColour(QWidget* control) {
    QWidget* window = control->window();
    // Only a control inside an owned top-level window is refreshed; a top-level window itself is
    // skipped.
    if (CWnd* owner = OwnerOf(window); owner && window != control)
        WndInternals::RefreshControlColour(*owner, H(control));
}

}  // namespace platform

CWnd::CWnd() = default;
CWnd::~CWnd() = default;

int CWnd::GetDlgCtrlID() const {
    if (!m_hWnd)
        return 0;
    // A widget without the id property reports 0.
    const QVariant id = W(m_hWnd)->property(platform::kCtrlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

HWND CWnd::FindChildHandle(int id) const {
    if (!m_hWnd)
        return nullptr;
    // Only direct children are searched, and the first one with a matching id wins.
    for (QObject* o : W(m_hWnd)->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->property(platform::kCtrlIdProperty).toInt() == id)
            return H(w);
    }
    return nullptr;
}

CWnd* CWnd::ChildWrapper(HWND child) const {
    // A cached wrapper is returned, so repeated calls for one handle give the same pointer.
    auto it = m_children.find(child);
    if (it != m_children.end())
        return it->second.get();
    QWidget* w = W(child);
    std::unique_ptr<CWnd> wrapper;
    // The wrapper's class follows the widget's class: buttons become CButton, line edits and
    // LogView become CEdit, combo boxes become CComboBox, and anything else becomes a plain CWnd.
    if (qobject_cast<QAbstractButton*>(w))
        wrapper = std::make_unique<CButton>();
    else if (qobject_cast<QLineEdit*>(w) || dynamic_cast<LogView*>(w))
        wrapper = std::make_unique<CEdit>();
    else if (qobject_cast<QComboBox*>(w))
        wrapper = std::make_unique<CComboBox>();
    else
        wrapper = std::make_unique<CWnd>();
    wrapper->m_hWnd = child;
    return m_children.emplace(child, std::move(wrapper)).first->second.get();
}

CWnd* CWnd::GetDlgItem(int id) const {
    // Ids are cached only when KeepsItems; otherwise every call searches the children again.
    if (const auto kept = m_items.find(id); kept != m_items.end())
        return kept->second;
    HWND child = FindChildHandle(id);
    CWnd* item = child ? ChildWrapper(child) : nullptr;
    if (item && KeepsItems())
        m_items.emplace(id, item);
    return item;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_hWnd)
        return FALSE;
    QWidget* w = W(m_hWnd);
    // The earlier state is read before any change. setEnabled and the colour refresh run only when
    // the state actually changes.
    const BOOL wasDisabled = !w->isEnabled();
    if (w->isEnabled() != static_cast<bool>(enable)) {
        w->setEnabled(enable);
        platform::RefreshControlColour(w);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_hWnd && W(m_hWnd)->isEnabled();
}

void CWnd::SetWindowText(LPCTSTR text) {
    if (m_hWnd)
        platform::SetWidgetText(W(m_hWnd), platform::ToQ(text));
}

void CWnd::SetAccessibleNote(LPCTSTR note) {
    if (m_hWnd)
        platform::SetAccessibleNote(W(m_hWnd), platform::ToQ(note));
}

void CWnd::Announce(LPCTSTR text) {
    if (m_hWnd)
        platform::Announce(W(m_hWnd), platform::ToQ(text));
}

void CWnd::GetWindowText(CString& text) const {
    text = m_hWnd ? platform::GetWidgetText(W(m_hWnd)) : CString();
}

CWnd* CWnd::SetFocus() {
    // The previous focus is taken before the focus moves, so the caller gets the old control.
    CWnd* previous = GetFocus();
    if (m_hWnd) {
        QWidget* w = W(m_hWnd);
        w->setFocus(Qt::OtherFocusReason);
        // A window that is not on screen yet remembers where its focus goes.
        if (w->window() != w)
            w->window()->setProperty("afxFocus", QVariant::fromValue(static_cast<void*>(w)));
    }
    return previous;
}

CWnd* CWnd::GetFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    // Focus in a window that has no owning CWnd gives nullptr.
    CWnd* owner = platform::OwnerOf(focus->window());
    if (!owner)
        return nullptr;
    // The edit field of a combo box counts as the combo box.
    for (QWidget* w = focus; w && w != focus->window(); w = w->parentWidget())
        if (w->property(platform::kCtrlIdProperty).isValid())
            return owner->ChildWrapper(H(w));
    return nullptr;
}

BOOL CWnd::IsIconic() const {
    return m_hWnd && W(m_hWnd)->isMinimized();
}

void CWnd::GetClientRect(CRect* rect) const {
    *rect = CRect{};
    if (m_hWnd) {
        rect->right = W(m_hWnd)->width();
        rect->bottom = W(m_hWnd)->height();
    }
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd && W(m_hWnd)->isVisible();
}

void CWnd::Invalidate() {
    if (m_hWnd) {
        W(m_hWnd)->update();
        // findChildren is recursive, so every descendant is repainted, not just direct children.
        for (QWidget* child : W(m_hWnd)->findChildren<QWidget*>())
            child->update();
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return 0;
    QWidget* w = W(m_hWnd);
    // BM_CLICK is handled here and never reaches the owner; on a widget that is not a button it
    // does nothing.
    if (message == BM_CLICK) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click();  // does nothing on a disabled button
        return 0;
    }
    // Any other message goes to the CWnd that owns this widget, and to nothing, returning 0, when
    // it has none.
    if (CWnd* owner = platform::OwnerOf(w))
        return owner->OnWndMsg(message, wParam, lParam);
    return 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    if (!m_hWnd)
        return 0;
    QWidget* w = W(m_hWnd);
    // Naming the timer by its id makes a second SetTimer with the same id restart the existing
    // timer rather than add another.
    const QString name = QStringLiteral("afxTimer%1").arg(id);
    auto* timer = w->findChild<QTimer*>(name, Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(w);
        timer->setObjectName(name);
        QObject::connect(timer, &QTimer::timeout, w, [w, id] {
            // A tick that comes while a blocking call or a modal box runs is dropped, as the next
            // one follows soon enough.
            if (platform::NotificationsHeld())
                return;
            platform::BackgroundDispatch background;
            // The owner is looked up on each tick, so a widget that has lost its owner has its
            // ticks ignored.
            if (CWnd* owner = platform::OwnerOf(w))
                owner->OnWndMsg(WM_TIMER, id, 0);
        });
    }
    timer->start(static_cast<int>(elapseMs));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    if (!m_hWnd)
        return FALSE;
    auto* timer =
        W(m_hWnd)->findChild<QTimer*>(QStringLiteral("afxTimer%1").arg(id), Qt::FindDirectChildrenOnly);
    if (!timer)
        return FALSE;
    // Deleting the timer stops it and removes its connection along with it.
    delete timer;
    return TRUE;
}

const MessageMap* CWnd::GetMessageMap() const {
    return &kEmptyMap;
}

LRESULT CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_COMMAND carries a control id (the low word of wParam); every other message is looked
    // up with id 0.
    const int id = message == WM_COMMAND ? static_cast<int>(LOWORD(wParam)) : 0;
    if (const MessageMapEntry* entry = GetMessageMap()->Find(message, id))
        return entry->handler(this, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_SYSCOMMAND && m_hWnd) {
        QWidget* w = W(m_hWnd);
        // The low four bits of a system command are masked off, as Win32 reserves them, so only
        // the command itself is compared.
        switch (wParam & 0xFFF0) {
            case SC_MINIMIZE:
                w->showMinimized();
                break;
            case SC_RESTORE:
                w->showNormal();
                break;
            case SC_CLOSE:
                w->close();
                break;
            default:
                break;
        }
    }
    if (message == WM_CTLCOLOR)
        return reinterpret_cast<LRESULT>(platform::DefaultBrush());
    return 0;
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) {
    DefWindowProc(WM_SYSCOMMAND, id, lParam);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return platform::DefaultBrush();
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    if (revert) {
        // Revert discards the menu and its additions; the next call builds a fresh one.
        m_sysMenu.reset();
        return nullptr;
    }
    CWnd* owner = m_hWnd ? platform::OwnerOf(W(m_hWnd)) : nullptr;
    // A menu exists only for a window whose owning CWnd reports the system-menu style.
    if (!owner || !owner->HasSystemMenuStyle())
        return nullptr;
    if (!m_sysMenu) {
        // Built once; later calls return the same menu with whatever the program appended to it.
        m_sysMenu = std::make_unique<CMenu>();
        m_sysMenu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
        m_sysMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close");
    }
    return m_sysMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return platform::SetWindowIcon(W(m_hWnd), icon, big);
}

namespace seams {

PlainWindow::PlainWindow(CWnd& owner) : m_owner(owner), m_window(H(new QWidget)) {
    // Registers the owner so OwnerOf finds it from the new widget, and points the owner's handle
    // at it.
    platform::SetOwner(W(m_window), &owner);
    owner.m_hWnd = m_window;
}

PlainWindow::~PlainWindow() {
    // The owner's handle is cleared only if it still names this window, so a handle attached since
    // then is left alone.
    if (m_owner.m_hWnd == m_window)
        m_owner.m_hWnd = nullptr;
    delete W(m_window);
}

}  // namespace seams
