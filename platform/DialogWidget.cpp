// A dialog's window: painting at the display's pace, the keys and the close box, the system menu; and the
// contexts that paint a dialog and its custom areas.
#include "platform/impl/DialogWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "platform/Gdi.h"
#include "platform/Wnd.h"
#include "platform/impl/GdiInternals.h"
#include "platform/impl/LogView.h"
#include "platform/impl/QtInternals.h"

namespace {

bool OpensSystemMenu(const QKeyEvent& e) {
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    return (e.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (e.key() == Qt::Key_F10 && mods == Qt::ShiftModifier) ||
           (e.key() == Qt::Key_Space && mods == Qt::AltModifier);
}

}  // namespace

DialogWidget::DialogWidget(CWnd* owner, const DialogData* data, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_data(data) {
    m_frameEnd.setSingleShot(true);
    m_frameEnd.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_frameEnd, &QTimer::timeout, this, [this] {
        QEvent request(QEvent::UpdateRequest);
        Paint(&request);
    });
}

// The window paints at the display's pace. The toolkit asks for a paint with the first change after
// each one, so while a server answers in microseconds the window would be painted for nearly every
// roll, most of those paints never shown. A request that comes within a frame of the last paint
// waits for that frame's end, and everything changed until then is painted together.
bool DialogWidget::event(QEvent* e) {
    if (e->type() != QEvent::UpdateRequest)
        return QDialog::event(e);
    if (m_frameEnd.isActive())
        return true;
    const qint64 frameNs = FrameNs();
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.nsecsElapsed() : frameNs;
    if (since < frameNs) {
        m_frameEnd.start(static_cast<int>((frameNs - since + 999'999) / 1'000'000));
        return true;
    }
    return Paint(e);
}

void DialogWidget::paintEvent(QPaintEvent*) {
    if (!m_owner)
        return;
    m_painting = true;
    m_owner->OnWndMsg(WM_PAINT, 0, 0);
    m_painting = false;
}

// Escape.
void DialogWidget::reject() {
    if (m_owner)
        m_owner->OnWndMsg(WM_COMMAND, IDCANCEL, 0);
}

// The title bar's close box is the system menu's Close.
void DialogWidget::closeEvent(QCloseEvent* e) {
    if (!m_owner || m_closing || m_data->ended) {
        e->accept();
        return;
    }
    e->ignore();
    m_closing = true;
    m_owner->OnWndMsg(WM_SYSCOMMAND, SC_CLOSE, 0);
    m_closing = false;
}

void DialogWidget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && m_owner) {
        m_owner->OnWndMsg(WM_COMMAND, ID_HELP, 0);
        return;
    }
    if (OpensSystemMenu(*e)) {
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return;
    }
    QDialog::keyPressEvent(e);
}

// Keys the dialog handles before the focused control: Enter on a push button clicks it rather than
// the default button, and the keyboard's ways to the window menu work from any control.
bool DialogWidget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !m_owner)
        return QDialog::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (OpensSystemMenu(*key)) {
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (enter && button && button->isEnabled() && button->window() == this) {
        button->click();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The window's system menu, offered on the dialog's background since the window manager owns the
// title bar's menu.
void DialogWidget::contextMenuEvent(QContextMenuEvent* e) {
    if (!m_owner || childAt(e->pos()))
        return;
    ShowSystemMenu(e->globalPos());
}

void DialogWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange)
        update();
    QDialog::changeEvent(e);
}

bool DialogWidget::Paint(QEvent* request) {
    m_sincePaint.start();
    LogView::SyncIn(this);  // their scroll bars are painted in the same frame as their text
    return QDialog::event(request);
}

// One refresh of the window's screen; 60 a second where the screen does not say.
qint64 DialogWidget::FrameNs() const {
    const QScreen* s = screen();
    const qreal hz = s ? s->refreshRate() : 60.0;
    return static_cast<qint64>(1e9 / (hz >= 24.0 && hz <= 480.0 ? hz : 60.0));
}

void DialogWidget::ShowSystemMenu(const QPoint& where) {
    CMenu* sys = m_owner->GetSystemMenu(FALSE);
    if (!sys)
        return;
    QMenu menu(this);
    for (const CMenu::Item& item : sys->Items()) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(platform::ToQ(item.text));
        a->setData(item.id);
    }
    QAction* chosen = menu.exec(where);
    if (chosen && m_owner)
        m_owner->OnWndMsg(WM_SYSCOMMAND, chosen->data().toUInt(), 0);
}

// --- painting contexts

CAreaDC::CAreaDC(CWnd* area) {
    if (area && area->m_hWnd)
        m_painter = new PainterData{new QPainter(platform::W(area->m_hWnd))};
}

CAreaDC::~CAreaDC() {
    if (m_painter) {
        delete m_painter->painter;
        delete m_painter;
    }
}

// A dialog is painted only from its paint handler.
CPaintDC::CPaintDC(CWnd* wnd) {
    auto* d = wnd && wnd->m_hWnd ? dynamic_cast<DialogWidget*>(platform::W(wnd->m_hWnd)) : nullptr;
    if (d && d->Painting())
        m_painter = new PainterData{new QPainter(d)};
}

CPaintDC::~CPaintDC() {
    if (m_painter) {
        delete m_painter->painter;
        delete m_painter;
    }
}
