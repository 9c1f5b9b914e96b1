// A dialog made from its template: the window and its controls, placed in dialog units, and the fonts
// the controls paint with.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Resources.h"
#include "platform/impl/Accessible.h"
#include "platform/impl/DialogWidget.h"
#include "platform/impl/GdiInternals.h"
#include "platform/impl/LogView.h"
#include "platform/impl/QtInternals.h"
#include "platform/impl/ValueLabel.h"
#include "platform/impl/WndInternals.h"

using platform::H;
using platform::W;

namespace {

// A template's Custom item: its owner paints it through WM_DRAWITEM. Tab reaches it, so that a screen
// reader speaks the text its owner gives it (what the picture shows); a frame marks the focus.
class CustomArea : public QWidget {
public:
    CustomArea(CDialog* owner, int id, QWidget* parent) : QWidget(parent), m_owner(owner), m_id(id) {
        setProperty(platform::kAreaProperty, true);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        CWnd* area = m_owner->GetDlgItem(m_id);
        if (!area)
            return;
        {
            CAreaDC dc(area);
            m_owner->OnWndMsg(WM_DRAWITEM, static_cast<WPARAM>(m_id), reinterpret_cast<LPARAM>(&dc));
        }
        if (hasFocus()) {
            QStylePainter painter(this);
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            frame.rect = rect().adjusted(1, 1, -1, -1);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
        }
    }

private:
    CDialog* m_owner;
    int m_id;
};

QFont FontFor(const char* face, int points) {
    QFont f(platform::SubstituteFace(platform::ToQ(face)));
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
    const QString text = platform::ToQ(item.text);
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
            // Marked before its first text: setting a text makes the toolkit ask for the label's
            // accessible interface, which is kept from then on.
            if (item.style & DialogItem::kStatus)
                l->setProperty(platform::kStatusProperty, true);
            l->setTextFormat(Qt::PlainText);  // a static control's text is never markup
            l->setText(text);
            w = l;
            break;
        }
        case ItemKind::Bitmap:
        case ItemKind::Icon: {
            auto* l = new QLabel(parent);
            const QPixmap pixmap = platform::ResourcePixmap(item.image);
            l->setPixmap(pixmap);
            w = l;
            break;
        }
        case ItemKind::Custom:
            w = new CustomArea(owner, item.id, parent);
            break;
    }
    w->setFont(OwnFont(w, font));
    w->setProperty(platform::kCtrlIdProperty, item.id);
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

BOOL CDialog::Create() {
    if (m_data->widget)
        return TRUE;
    const DialogTemplate* t = platform::FindDialogTemplate(m_templateId);
    if (!t)
        return FALSE;
    m_data->tmpl = t;
    QWidget* parent = m_parent && m_parent->m_hWnd ? W(m_parent->m_hWnd) : nullptr;
    auto* w = new DialogWidget(this, m_data.get(), parent);
    m_data->widget = w;
    Qt::WindowFlags flags = (t->style & DialogTemplate::kAppWindow) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (t->style & DialogTemplate::kSysMenu)
        flags |= Qt::WindowSystemMenuHint;
    if (t->style & DialogTemplate::kMinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    w->setWindowFlags(flags);
    w->setWindowTitle(platform::ToQ(t->caption));
    const QFont font = FontFor(t->fontFace, t->pointSize);
    w->setFont(font);
    const Units u(font);
    platform::InstallAccessibleFactory();
    std::vector<std::pair<const DialogItem*, QWidget*>> made;
    for (const DialogItem& item : t->items) {
        QWidget* c = MakeControl(item, w, font, u, this);
        platform::NameControl(c, item, made.empty() ? nullptr : made.back().first,
                              made.empty() ? nullptr : made.back().second);
        if (item.id != -1)
            m_data->controls.emplace(item.id, c);
        made.emplace_back(&item, c);
    }
    platform::LinkLabels(made);
    w->setFixedSize(u.X(t->cx), u.Y(t->cy));
    m_hWnd = H(w);
    platform::SetOwner(w, this);

    for (auto* child : w->findChildren<QWidget*>())
        child->installEventFilter(w);
    OnInitDialog();
    for (auto* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        platform::RefreshControlColour(child);
    if (auto* first = w->property("afxFocus").value<void*>())
        static_cast<QWidget*>(first)->setFocus();
    return TRUE;
}

bool CDialog::HasSystemMenuStyle() const {
    return m_data->tmpl && (m_data->tmpl->style & DialogTemplate::kSysMenu);
}

void CDialog::RefreshControlColour(HWND handle) {
    QWidget* control = W(handle);
    CWnd* wrapper = GetDlgItem(control->property(platform::kCtrlIdProperty).toInt());
    if (!wrapper || wrapper->m_hWnd != handle)
        wrapper = nullptr;
    CDC dc;
    CtlColorArgs args{&dc, wrapper, CtlColorKind(control)};
    OnWndMsg(WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&args));
    const CFont* chosen = dc.GetSelectedFont();
    const QFont font = chosen && chosen->IsCreated() ? platform::FontOf(*chosen)
                                                     : OwnFont(control, control->window()->font());
    if (control->font() != font)
        control->setFont(font);
}
