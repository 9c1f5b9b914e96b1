#include "platform/Dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/App.h"
#include "platform/Gdi.h"
#include "platform/Resources.h"
#include "platform/Seams.h"
#include "platform/impl/LogView.h"
#include "platform/impl/QtInternals.h"
#include "platform/impl/ValueLabel.h"

using qtl::H;
using qtl::W;

// The toolkit side of a dialog: its window and its controls by number.
struct DialogData {
    const DialogTemplate* tmpl = nullptr;
    QDialog* widget = nullptr;
    std::unordered_map<int, QWidget*> controls;
    bool ended = false;
    int result = -1;
};

namespace {

class DialogWidget : public QDialog {
public:
    DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {
        m_frameEnd.setSingleShot(true);
        m_frameEnd.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_frameEnd, &QTimer::timeout, this, [this] {
            QEvent request(QEvent::UpdateRequest);
            Paint(&request);
        });
    }

    void Disown() { m_owner = nullptr; }

protected:
    // The window paints at the display's pace. The toolkit asks for a paint with the first change after
    // each one, so while a server answers in microseconds the window would be painted for nearly every
    // roll, most of those paints never shown. A request that comes within a frame of the last paint
    // waits for that frame's end, and everything changed until then is painted together.
    bool event(QEvent* e) override {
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
    void paintEvent(QPaintEvent*) override {
        if (!m_owner)
            return;
        m_painting = true;
        m_owner->OnWndMsg(WM_PAINT, 0, 0);
        m_painting = false;
    }
    // Escape.
    void reject() override {
        if (m_owner)
            m_owner->OnWndMsg(WM_COMMAND, IDCANCEL, 0);
    }
    // The title bar's close box is the system menu's Close.
    void closeEvent(QCloseEvent* e) override {
        if (!m_owner || m_closing || m_owner->HasEnded()) {
            e->accept();
            return;
        }
        e->ignore();
        m_closing = true;
        m_owner->OnWndMsg(WM_SYSCOMMAND, SC_CLOSE, 0);
        m_closing = false;
    }
    void keyPressEvent(QKeyEvent* e) override {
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
    bool eventFilter(QObject* watched, QEvent* e) override {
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
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange)
            update();
        QDialog::changeEvent(e);
    }

private:
    bool Paint(QEvent* request) {
        m_sincePaint.start();
        LogView::SyncIn(this);  // their scroll bars are painted in the same frame as their text
        return QDialog::event(request);
    }
    // One refresh of the window's screen; 60 a second where the screen does not say.
    qint64 FrameNs() const {
        const QScreen* s = screen();
        const qreal hz = s ? s->refreshRate() : 60.0;
        return static_cast<qint64>(1e9 / (hz >= 24.0 && hz <= 480.0 ? hz : 60.0));
    }
    static bool OpensSystemMenu(const QKeyEvent& e) {
        const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
        return (e.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
               (e.key() == Qt::Key_F10 && mods == Qt::ShiftModifier) ||
               (e.key() == Qt::Key_Space && mods == Qt::AltModifier);
    }
    void ShowSystemMenu(const QPoint& where);

    friend QPainter* qtl::BeginPaint(QWidget* w);
    CDialog* m_owner;
    bool m_painting = false;
    bool m_closing = false;
    QElapsedTimer m_sincePaint;  // since the last paint
    QTimer m_frameEnd;           // runs while a paint waits for the frame's end
};

// The window's system menu, offered on the dialog's background since the window manager owns the
// title bar's menu.
void DialogWidget::contextMenuEvent(QContextMenuEvent* e) {
    if (!m_owner || childAt(e->pos()))
        return;
    ShowSystemMenu(e->globalPos());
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
        QAction* a = menu.addAction(qtl::ToQ(item.text));
        a->setData(item.id);
    }
    QAction* chosen = menu.exec(where);
    if (chosen && m_owner)
        m_owner->OnWndMsg(WM_SYSCOMMAND, chosen->data().toUInt(), 0);
}

// A template's Custom item: its owner paints it through WM_DRAWITEM.
class CustomArea : public QWidget {
public:
    CustomArea(CDialog* owner, int id, QWidget* parent) : QWidget(parent), m_owner(owner), m_id(id) {}

protected:
    void paintEvent(QPaintEvent*) override {
        CWnd* area = m_owner->GetDlgItem(m_id);
        if (!area)
            return;
        CAreaDC dc(area);
        m_owner->OnWndMsg(WM_DRAWITEM, static_cast<WPARAM>(m_id), reinterpret_cast<LPARAM>(&dc));
    }

private:
    CDialog* m_owner;
    int m_id;
};

QFont FontFor(const char* face, int points) {
    QFont f(qtl::SubstituteFace(qtl::ToQ(face)));
    f.setPointSize(points);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The font a control shows unless the program selects another: the dialog's, and for the log a
// fixed-pitch face of the same size, in which the columns of game text line up.
QFont OwnFont(const QWidget* control, const QFont& dialogFont) {
    if (!dynamic_cast<const LogView*>(control))
        return dialogFont;
    QFont f = FontFor("Liberation Mono", dialogFont.pointSize());
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

// Dialog units to pixels, from the dialog font's average character size.
struct Units {
    int baseX, baseY;
    explicit Units(const QFont& f) {
        const QFontMetrics m(f);
        const int width =
            m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        baseX = (width / 26 + 1) / 2;
        baseY = m.height();
    }
    int X(int du) const { return (du * baseX + 2) / 4; }
    int Y(int du) const { return (du * baseY + 4) / 8; }
};

// Breaks a check box label into lines that fit beside its box, as a wrapping label does: each line
// fits the width less what the box, its gap and margins take.
QString Wrap(QCheckBox& box, const QString& text, const QFont& font, int width) {
    const QFontMetrics m(font);
    box.setFont(font);
    box.setText(QStringLiteral("X"));
    const int room = width - (box.sizeHint().width() - m.horizontalAdvance(QStringLiteral("X")));
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && m.horizontalAdvance(candidate) > room) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

QWidget* MakeControl(const DialogItem& item, QWidget* parent, const QFont& font, const Units& u,
                     CDialog* owner) {
    const QString text = qtl::ToQ(item.text);
    QWidget* w = nullptr;
    auto clicks = [owner, id = item.id](QAbstractButton* b) {
        QObject::connect(b, &QAbstractButton::clicked, b, [owner, id] {
            owner->OnWndMsg(WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF) | (BN_CLICKED << 16), 0);
        });
    };
    switch (item.kind) {
        case ItemKind::PushButton:
        case ItemKind::DefPushButton: {
            auto* b = new QPushButton(text, parent);
            b->setAutoDefault(false);
            if (item.kind == ItemKind::DefPushButton)
                b->setDefault(true);
            clicks(b);
            w = b;
            break;
        }
        case ItemKind::AutoCheckBox: {
            auto* b = new QCheckBox(parent);
            b->setText((item.style & DialogItem::kMultiLine) ? Wrap(*b, text, font, u.X(item.cx)) : text);
            clicks(b);
            w = b;
            break;
        }
        case ItemKind::Edit: {
            auto* e = new QLineEdit(parent);
            e->setReadOnly(item.style & DialogItem::kReadOnly);
            e->setFrame(!(item.style & DialogItem::kNoBorder));
            if (item.style & DialogItem::kReadOnly) {
                // Read-only boxes show on the dialog's own background, as values rather than entries.
                QPalette p = e->palette();
                p.setColor(QPalette::Base, p.color(QPalette::Window));
                e->setPalette(p);
                e->setFocusPolicy(Qt::ClickFocus);
            }
            w = e;
            break;
        }
        case ItemKind::Log: {
            // The view takes Enter itself.
            auto* v = new LogView(parent);
            v->setProperty("afxReadOnly", static_cast<bool>(item.style & DialogItem::kReadOnly));
            w = v;
            break;
        }
        case ItemKind::ValueLabel:
            w = new ValueLabel(parent);
            break;
        case ItemKind::ComboBox: {
            auto* c = new QComboBox(parent);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);  // the edit field keeps exactly what the user types
            c->setMaxVisibleItems(std::max(1, u.Y(item.cy) / std::max(1, QFontMetrics(font).height()) - 1));
            w = c;
            break;
        }
        case ItemKind::Static: {
            auto* l = new QLabel(parent);
            l->setTextFormat(Qt::PlainText);  // a static control's text is never markup
            l->setText(text);
            w = l;
            break;
        }
        case ItemKind::Bitmap:
        case ItemKind::Icon: {
            auto* l = new QLabel(parent);
            const QPixmap pixmap = qtl::ResourcePixmap(item.image);
            l->setPixmap(pixmap);
            w = l;
            break;
        }
        case ItemKind::Custom:
            w = new CustomArea(owner, item.id, parent);
            break;
    }
    w->setFont(OwnFont(w, font));
    w->setProperty(qtl::kCtrlIdProperty, item.id);
    if (item.style & DialogItem::kDisabled)
        w->setEnabled(false);
    int height = u.Y(item.cy);
    if (item.kind == ItemKind::ComboBox)  // the template gives the height with the list dropped down
        height = std::max(u.Y(14), w->sizeHint().height());
    if (item.kind == ItemKind::Bitmap || item.kind == ItemKind::Icon) {
        // A picture keeps its own size, as a bitmap control does.
        const QPixmap pm = static_cast<QLabel*>(w)->pixmap();
        w->setGeometry(u.X(item.x), u.Y(item.y), std::max(pm.width(), 1), std::max(pm.height(), 1));
    } else if (item.kind == ItemKind::Static) {
        // A label keeps its whole text when this system's face runs a little wider than the template's.
        w->setGeometry(u.X(item.x), u.Y(item.y), std::max(u.X(item.cx), w->sizeHint().width()), height);
    } else {
        w->setGeometry(u.X(item.x), u.Y(item.y), u.X(item.cx), height);
    }
    // The template places every control for good. Held at its size, a control whose text changes does
    // not ask the dialog to lay itself out again: a label's new value would otherwise post a layout
    // request, and wake the event loop, for every value of every roll.
    w->setFixedSize(w->size());
    return w;
}

UINT CtlColorKind(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->isReadOnly() || !e->isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    if (auto* v = dynamic_cast<LogView*>(w))
        return v->property("afxReadOnly").toBool() || !v->isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    if (qobject_cast<QComboBox*>(w))
        return CTLCOLOR_EDIT;
    if (qobject_cast<QPushButton*>(w))
        return CTLCOLOR_BTN;
    return CTLCOLOR_STATIC;
}

}  // namespace

namespace qtl {

void RefreshControlColour(QWidget* control) {
    QWidget* window = control->window();
    auto* dialog = dynamic_cast<CDialog*>(OwnerOf(window));
    if (!dialog || window == control)
        return;
    CWnd* wrapper = dialog->GetDlgItem(control->property(kCtrlIdProperty).toInt());
    if (!wrapper || wrapper->m_hWnd != H(control))
        wrapper = nullptr;
    CDC dc;
    CtlColorArgs args{&dc, wrapper, CtlColorKind(control)};
    dialog->OnWndMsg(WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&args));
    const CFont* chosen = dc.GetSelectedFont();
    const QFont font = chosen && chosen->IsCreated() ? FontOf(*chosen) : OwnFont(control, window->font());
    if (control->font() != font)
        control->setFont(font);
}

bool HasSystemMenu(QWidget* window) {
    auto* dialog = dynamic_cast<CDialog*>(OwnerOf(window));
    return dialog && dialog->HasSystemMenuStyle();
}

QPainter* BeginPaint(QWidget* w) {
    auto* d = dynamic_cast<DialogWidget*>(w);
    return d && d->m_painting ? new QPainter(d) : nullptr;
}

}  // namespace qtl

// --- CDialog

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_parent(parent), m_data(std::make_unique<DialogData>()) {}

CDialog::~CDialog() {
    if (m_data->widget) {
        static_cast<DialogWidget*>(m_data->widget)->Disown();
        delete m_data->widget;
    }
}

bool CDialog::HasSystemMenuStyle() const {
    return m_data->tmpl && (m_data->tmpl->style & DialogTemplate::kSysMenu);
}

HWND CDialog::FindChildHandle(int id) const {
    auto it = m_data->controls.find(id);
    return it == m_data->controls.end() ? nullptr : H(it->second);
}

BOOL CDialog::Create() {
    if (m_data->widget)
        return TRUE;
    const DialogTemplate* t = qtl::FindDialogTemplate(m_templateId);
    if (!t)
        return FALSE;
    m_data->tmpl = t;
    QWidget* parent = m_parent && m_parent->m_hWnd ? W(m_parent->m_hWnd) : nullptr;
    auto* w = new DialogWidget(this, parent);
    m_data->widget = w;
    Qt::WindowFlags flags = (t->style & DialogTemplate::kAppWindow) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (t->style & DialogTemplate::kSysMenu)
        flags |= Qt::WindowSystemMenuHint;
    if (t->style & DialogTemplate::kMinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    w->setWindowFlags(flags);
    w->setWindowTitle(qtl::ToQ(t->caption));
    const QFont font = FontFor(t->fontFace, t->pointSize);
    w->setFont(font);
    const Units u(font);
    for (const DialogItem& item : t->items) {
        QWidget* c = MakeControl(item, w, font, u, this);
        if (item.id != -1)
            m_data->controls.emplace(item.id, c);
    }
    w->setFixedSize(u.X(t->cx), u.Y(t->cy));
    m_hWnd = H(w);
    qtl::SetOwner(w, this);

    for (auto* child : w->findChildren<QWidget*>())
        child->installEventFilter(w);
    OnInitDialog();
    for (auto* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        qtl::RefreshControlColour(child);
    if (auto* first = w->property("afxFocus").value<void*>())
        static_cast<QWidget*>(first)->setFocus();
    return TRUE;
}

namespace {
std::optional<int> g_dialogAnswer;
std::vector<unsigned> g_dialogsShown;
}  // namespace

namespace seams {
void AnswerDialogs(std::optional<int> answer) {
    g_dialogAnswer = answer;
}
std::vector<unsigned> TakeDialogs() {
    return std::exchange(g_dialogsShown, {});
}
}  // namespace seams

int CDialog::DoModal() {
    if (!Create())
        return -1;
    if (g_dialogAnswer) {
        g_dialogsShown.push_back(m_templateId);
        if (!m_data->ended)
            EndDialog(*g_dialogAnswer);
        return m_data->result;
    }
    if (!m_data->ended)
        m_data->widget->exec();
    return m_data->result;
}

void CDialog::ShowModeless() {
    if (!Create())
        return;
    m_data->ended = false;
    m_data->result = -1;
    m_data->widget->show();
    m_data->widget->raise();
    m_data->widget->activateWindow();
}

void CDialog::EndDialog(int result) {
    m_data->ended = true;
    m_data->result = result;
    if (m_data->widget)
        m_data->widget->QDialog::done(result);
}

bool CDialog::HasEnded() const {
    return m_data->ended;
}
int CDialog::GetEndResult() const {
    return m_data->result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;  // the bad box has been reported; the dialog stays open
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

const MessageMap* CDialog::GetMessageMap() const {
    static const MessageMap map(CWnd::GetMessageMap());
    return &map;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
        } else if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
        } else if (CWinApp* app = AfxGetApp()) {
            // Commands no window handles go to the application.
            if (const MessageMapEntry* e = app->GetMessageMap()->Find(WM_COMMAND, LOWORD(wParam)))
                e->handler(app, wParam, lParam);
        }
        return 0;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        OnCancel();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
