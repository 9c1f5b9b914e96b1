/*
 * Backs the program's fonts, icons, device contexts and menus with the toolkit. A CFont holds a
 * QFont, an HICON is the address of a cached QIcon, and a CDC draws through the QPainter its
 * subclass creates. Colours arrive packed with red in the low byte.
 */
#include "platform/Gdi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <map>

#include "platform/impl/GdiInternals.h"
#include "platform/impl/QtInternals.h"

namespace platform {

// A font that was never created gives the toolkit's default font.
QFont FontOf(const CFont& font) {
    return font.Data() ? font.Data()->font : QFont();
}

// The address of a static int serves as a distinct, non-null brush handle; nothing here reads
// through it.
HBRUSH DefaultBrush() {
    static int brush;
    return reinterpret_cast<HBRUSH>(&brush);
}

// The 32-pixel image for the id, or a null pixmap when there is none.
QPixmap ResourcePixmap(unsigned id) {
    const char* path = platform::FindImage(id, 32);
    return path ? QPixmap(QString::fromLatin1(path)) : QPixmap();
}

namespace {
std::map<unsigned, QIcon>& Icons() {
    static std::map<unsigned, QIcon> icons;
    return icons;
}
}  // namespace

// Icons are built once per id from the 16- and 32-pixel images, and the handle is the address of
// the map entry. std::map entries do not move when others are inserted, so handles stay valid. An
// id with no image is not cached and gives nullptr on every call.
HICON IconHandle(unsigned id) {
    auto& icons = Icons();
    auto it = icons.find(id);
    if (it == icons.end()) {
        QIcon icon;
        for (int size : {16, 32})
            if (const char* path = FindImage(id, size))
                icon.addFile(QString::fromLatin1(path), QSize(size, size));
        if (icon.isNull())
            return nullptr;
        it = icons.emplace(id, icon).first;
    }
    return reinterpret_cast<HICON>(&it->second);
}

const QIcon* IconOf(HICON icon) {
    return reinterpret_cast<const QIcon*>(icon);
}

// The icons are kept as window properties, and the previous one of the same kind is returned. A
// small icon reaches the window only while no big one is set, and a null icon leaves the window's
// icon as it was.
HICON SetWindowIcon(QWidget* window, HICON icon, BOOL big) {
    if (!window)
        return nullptr;
    const QVariant key = big ? QStringLiteral("afxBigIcon") : QStringLiteral("afxSmallIcon");
    auto previous = static_cast<HICON>(window->property(key.toString().toLatin1()).value<void*>());
    window->setProperty(key.toString().toLatin1(), QVariant::fromValue(static_cast<void*>(icon)));
    // The toolkit keeps one icon with every size in it; the big one wins when both are set.
    if (icon && (big || !window->property("afxBigIcon").value<void*>()))
        window->setWindowIcon(*IconOf(icon));
    return previous;
}

}  // namespace platform

CFont::CFont() = default;
CFont::~CFont() = default;

// A weight of 600 or more is bold; anything less is normal. A zero height keeps the face's default
// size. If a 16-pixel em gave a cell of 19, the size would drop one pixel at a time until the cell
// is 16 or less, stopping at 1.
BOOL CFont::CreateFont(int height, int, int, int, int weight, BYTE italic, BYTE underline, BYTE strikeOut,
                       BYTE, BYTE, BYTE, BYTE, BYTE, LPCTSTR faceName) {
    auto data = std::make_unique<FontData>();
    QFont f(platform::SubstituteFace(platform::ToQ(faceName)));
    f.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    if (height < 0) {
        f.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the whole character cell: take the largest em size whose cell fits.
        int px = height;
        f.setPixelSize(px);
        while (px > 1 && QFontMetrics(f).height() > height)
            f.setPixelSize(--px);
    }
    data->font = f;
    m_data = std::move(data);
    return TRUE;
}

bool CFont::IsCreated() const {
    return m_data != nullptr;
}

// The font is always recorded. It reaches the painter only when one exists and the font has been
// created.
CFont* CDC::SelectObject(CFont* font) {
    CFont* previous = m_font;
    m_font = font;
    if (m_painter && font && font->IsCreated())
        m_painter->painter->setFont(font->Data()->font);
    return previous;
}

// Drawn at the 32 by 32 size that GetSystemMetrics reports.
void CDC::DrawIcon(int x, int y, HICON icon) {
    if (m_painter && icon)
        platform::IconOf(icon)->paint(m_painter->painter, x, y, GetSystemMetrics(SM_CXICON),
                                      GetSystemMetrics(SM_CYICON));
}

// rgb is laid out as 0x00BBGGRR, so 0x0000FF fills red and 0xFF0000 fills blue.
void CDC::FillSolidRect(const CRect& rect, unsigned rgb) {
    if (m_painter)
        m_painter->painter->fillRect(static_cast<int>(rect.left), static_cast<int>(rect.top), rect.Width(),
                                     rect.Height(),
                                     QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

namespace {
QColor ColourOfRef(unsigned rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
}  // namespace

void CDC::Line(int x1, int y1, int x2, int y2, unsigned rgb) {
    if (m_painter) {
        m_painter->painter->setPen(ColourOfRef(rgb));
        m_painter->painter->drawLine(x1, y1, x2, y2);
    }
}

// drawText takes a baseline, so the ascent is added to turn the top y into one. The text is read
// as Latin-1.
void CDC::TextOut(int x, int y, LPCTSTR text, unsigned rgb) {
    if (m_painter && text) {
        QPainter* p = m_painter->painter;
        p->setPen(ColourOfRef(rgb));
        p->drawText(x, y + p->fontMetrics().ascent(), QString::fromLatin1(text));
    }
}

int CDC::GetTextHeight() const {
    return m_painter ? m_painter->painter->fontMetrics().height() : 0;
}

int CDC::GetTextWidth(LPCTSTR text) const {
    return m_painter && text ? m_painter->painter->fontMetrics().horizontalAdvance(QString::fromLatin1(text))
                             : 0;
}

// Only the icon sizes are known; every other index gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        default:
            return 0;
    }
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text) {
    m_items.push_back({flags, static_cast<UINT>(id), CString(text)});
    return TRUE;
}
