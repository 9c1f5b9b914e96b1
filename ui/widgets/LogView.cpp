// The log view: the scroll bars kept in step with its text, scrolling to the caret, painting what is in view.
#include "ui/widgets/LogView.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/widgets/Accessible.h"
#include "ui/widgets/LogScrollBar.h"

namespace {
// A terminal's screen: the colours game servers choose are made for it.
constexpr QRgb kScreen = 0x000000;
constexpr QRgb kScreenText = 0xE5E5E5;

// The logs that exist, for their windows to bring up to date before a paint.
std::vector<LogView*>& Views() {
    static std::vector<LogView*> views;
    return views;
}

QColor ColourOf(std::uint32_t rgb) {
    return QColor(static_cast<QRgb>(rgb));
}
}  // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBar(new widgets::LogScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new widgets::LogScrollBar(Qt::Horizontal, this));
    // The scroll area lays its bars out again after every change of their range, a call queued behind
    // the paint that then paints the log's frame and bars a second time. Both bars are always shown, so
    // their layout changes with the log's size only, which the scroll area follows by itself.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        QObject::disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    QPalette screen = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        screen.setColor(group, QPalette::Base, QColor(kScreen));
        screen.setColor(group, QPalette::Text, QColor(kScreenText));
    }
    setPalette(screen);
    MeasureFont();
    Views().push_back(this);
}

LogView::~LogView() {
    std::erase(Views(), this);
}

void LogView::SyncIn(const QWidget* window) {
    for (LogView* v : Views())
        if (v->window() == window)
            v->Sync();
}

void LogView::SetSelection(long long start, long long end) {
    m_model.SetSelection(start, end);
    Changed();
}

void LogView::ReplaceSelection(std::string_view text) {
    // Where the text went is worked out only while assistive technology listens.
    const bool tell = widgets::AccessibleEventsWanted();
    long long start = 0, end = 0;
    const long long before = tell ? Length() : 0;
    if (tell)
        Selection(start, end);
    m_model.ReplaceSelection(text, m_insertStyle);
    ++m_edits;
    Changed();
    if (tell)
        TellInserted(text, start, end - start, before);
}

void LogView::SetText(const std::string& text) {
    m_model.SetText(text);
    ++m_edits;
    Changed();
}

void LogView::ShowCaret() {
    m_caretPending = true;
    Changed();
}

void LogView::Changed() {
    // Setting a scroll bar's range queues a call in the scroll area, and text may come for every roll
    // or by the thousand lines in one handler: the scroll bars follow once, as the window paints.
    if (!std::exchange(m_stale, true))
        viewport()->update();  // once: the paint brings everything since up to date
}

void LogView::Sync() {
    if (!m_stale)
        return;
    m_stale = false;
    QScrollBar* v = verticalScrollBar();
    if (const int dropped = m_model.TakeDroppedLines())
        v->setValue(v->value() - dropped);  // the same text stays in view while it is there
    UpdateScrollBars();
    if (std::exchange(m_caretPending, false))
        ScrollToCaret();
    viewport()->update();
}

int LogView::VisibleLines() const {
    return std::max(1, viewport()->height() / m_lineHeight);
}

void LogView::UpdateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, LineCount() - VisibleLines()));
    v->setPageStep(VisibleLines());
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    const double widest = std::ceil(static_cast<double>(m_model.MaxWidth()) * m_cell);
    const double room = widest + 2 * kMargin - viewport()->width();
    h->setRange(0, static_cast<int>(std::clamp(room, 0.0, 1e9)));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(std::max(1, static_cast<int>(m_cell * 4)));
}

long long LogView::CaretX() const {
    const int line = CaretLine();
    return std::llround(static_cast<double>(m_model.Cells(line, m_model.CaretColumn())) * m_cell);
}

void LogView::ScrollToCaret() {
    const int line = CaretLine();
    QScrollBar* v = verticalScrollBar();
    if (line < v->value())
        v->setValue(line);
    else if (line >= v->value() + VisibleLines())
        v->setValue(line - VisibleLines() + 1);
    const long long x = CaretX();
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < h->value())
        h->setValue(static_cast<int>(std::max<long long>(0, x - width / 3)));
    else if (x > h->value() + width)
        h->setValue(static_cast<int>(std::min<long long>(h->maximum(), x - width * 2 / 3)));
}

void LogView::MeasureFont() {
    m_boldFont = font();
    m_boldFont.setBold(true);
    // Every character is laid out in cells of the width of M; in a fixed-pitch face that is every
    // glyph's advance, bold ones too, so a run of plain characters can be drawn in one go.
    const QFontMetricsF m(font()), bold(m_boldFont);
    m_cell = std::max(1.0, m.horizontalAdvance(QLatin1Char('M')));
    m_fixedPitch = m.horizontalAdvance(QLatin1Char('i')) == m_cell &&
                   bold.horizontalAdvance(QLatin1Char('M')) == m_cell &&
                   bold.horizontalAdvance(QLatin1Char('i')) == m_cell;
    const QFontMetrics metrics(font());
    m_lineHeight = std::max(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
}

void LogView::paintEvent(QPaintEvent*) {
    Sync();  // when painted before the update came round
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    const int first = verticalScrollBar()->value();
    const int last = std::min(LineCount(), first + VisibleLines() + 1);
    const double hx = horizontalScrollBar()->value();
    const long long leftCell = static_cast<long long>(hx / m_cell);
    const long long rightCell = static_cast<long long>((hx + viewport()->width()) / m_cell) + 1;
    long long selA = 0, selB = 0;
    Selection(selA, selB);
    const auto left = [&](long long cells) { return static_cast<double>(cells) * m_cell - hx + kMargin; };

    // The characters in view, run by run; x in cells.
    struct Glyph {
        long long x;
        text::Char c;
        text::Style style;
    };
    std::vector<Glyph> glyphs;
    for (int i = first; i < last; ++i) {
        const int y = (i - first) * m_lineHeight;
        glyphs.clear();
        // A line of one-byte characters has a cell per byte, so its walk starts at the view's left edge.
        const long long length = LineLength(i);
        long long x = m_model.ByteWide(i) ? std::clamp(leftCell, 0LL, length) : 0;
        m_model.ForEachChar(i, static_cast<size_t>(x), static_cast<size_t>(length),
                            [&](size_t, const text::Char& c, const text::Style& style) {
                                if (x + c.cells > leftCell)
                                    glyphs.push_back({x, c, style});
                                x += c.cells;
                                return x < rightCell;
                            });
        for (const Glyph& g : glyphs)
            if (g.style.bg != text::Style::kDefault)
                p.fillRect(QRectF(left(g.x), y, g.c.cells * m_cell, m_lineHeight), ColourOf(g.style.bg));

        const long long start = LineStart(i);
        const long long lineEnd = start + LineLength(i);
        if (selA < selB && selA <= lineEnd && selB > start) {
            const long long from = m_model.Cells(i, static_cast<size_t>(std::max(selA, start) - start));
            // A selected line break shows as one cell more.
            const long long to =
                selB > lineEnd ? m_model.Width(i) + 1 : m_model.Cells(i, static_cast<size_t>(selB - start));
            p.fillRect(QRectF(left(from), y, static_cast<double>(to - from) * m_cell, m_lineHeight),
                       palette().highlight());
        }

        // Plain characters of one style go in one string where the face allows; any other is drawn on its
        // own at its cell, so a glyph from a fallback face cannot push the columns after it.
        QString plain;
        size_t k = 0;
        while (k < glyphs.size()) {
            const Glyph& g = glyphs[k];
            const text::TextStyle style = g.style.Unpacked();
            p.setFont(style.bold ? m_boldFont : font());
            p.setPen(style.foreground == text::TextStyle::kDefaultColour ? palette().text().color()
                                                                         : ColourOf(style.foreground));
            const char32_t code = g.c.code;
            if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {  // controls take their cell, blank
                ++k;
                continue;
            }
            if (code >= 0x80 || !m_fixedPitch) {
                p.drawText(QPointF(left(g.x), y + m_ascent), QString::fromUcs4(&code, 1));
                ++k;
                continue;
            }
            plain.clear();
            size_t e = k;
            while (e < glyphs.size() && glyphs[e].style == g.style && glyphs[e].c.code >= 0x20 &&
                   glyphs[e].c.code < 0x7F) {
                plain += QLatin1Char(static_cast<char>(glyphs[e].c.code));
                ++e;
            }
            p.drawText(QPointF(left(g.x), y + m_ascent), plain);
            k = e;
        }
    }
    if (hasFocus()) {
        const int line = CaretLine();
        if (line >= first && line < last)
            p.fillRect(static_cast<int>(std::floor(CaretX() - hx + kMargin)), (line - first) * m_lineHeight,
                       1, m_lineHeight, palette().text());
    }
}

void LogView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    m_stale = true;
    Sync();
}

void LogView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        MeasureFont();
        m_stale = true;
        Sync();
    }
    QAbstractScrollArea::changeEvent(e);
}
