// The log view: the scroll bars kept in step with its text, scrolling to the caret, painting what is in view.
#include "ui/widgets/LogView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ui/widgets/Accessible.h"
#include "ui/widgets/LogScrollBar.h"

namespace {
// A terminal's screen: the colours game servers choose are made for it.
constexpr QRgb kScreen = 0x000000;
constexpr QRgb kScreenText = 0xE5E5E5;

QColor ColourOf(std::uint32_t rgb) {
    return QColor(static_cast<QRgb>(rgb));
}
}  // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBar(new widgets::LogScrollBar(Qt::Vertical, this));
    // The scroll area lays its bars out again after every change of their range, a call queued behind
    // the paint that then paints the log's frame and bar a second time. The bar is always shown, so its
    // layout changes with the log's size only, which the scroll area follows by itself.
    QScrollBar* bar = verticalScrollBar();
    QObject::disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()));
    // A player who scrolls away from the caret stops the view from following it.
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!m_scrolling)
            m_caretPending = false;
    });
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    QPalette screen = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        screen.setColor(group, QPalette::Base, QColor(kScreen));
        screen.setColor(group, QPalette::Text, QColor(kScreenText));
    }
    setPalette(screen);
    MeasureFont();
    m_model.SetColumns(Columns());
}

LogView::~LogView() = default;

void LogView::SetSelection(long long start, long long end) {
    long long a = 0, b = 0;
    m_model.Selection(a, b);
    const long long caret = m_model.LineStart(CaretLine()) + static_cast<long long>(m_model.CaretColumn());
    m_model.SetSelection(start, end);
    long long a2 = 0, b2 = 0;
    m_model.Selection(a2, b2);
    // The program puts the caret at the end before each append, where it mostly is already.
    const long long caret2 = m_model.LineStart(CaretLine()) + static_cast<long long>(m_model.CaretColumn());
    if (a2 != a || b2 != b || caret2 != caret) {
        // What shows differently starts at the first of the old and new selections' starts and carets.
        Changed(RowAt(std::min({a2 != a || b2 != b ? std::min(a, a2) : caret2, caret, caret2})));
    }
}

long long LogView::RowAt(long long pos) const {
    const int line = LineAt(pos);
    const auto column =
        static_cast<size_t>(std::clamp<long long>(pos - LineStart(line), 0, LineLength(line)));
    return m_model.FirstRow(line) + m_model.RowOf(line, column);
}

void LogView::ReplaceSelection(std::string_view text) {
    // Where the text went is worked out only while assistive technology listens.
    const bool tell = widgets::AccessibleEventsWanted();
    long long start = 0, end = 0;
    Selection(start, end);
    const long long before = tell ? Length() : 0;
    // The rows shown change from the row the edit starts on.
    const long long row = RowAt(start);
    m_model.ReplaceSelection(text, m_insertStyle);
    ++m_edits;
    Changed(row);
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
    Changed(CaretRow());
}

void LogView::Changed(long long row) {
    QScrollBar* v = verticalScrollBar();
    m_scrolling = true;
    if (const long long dropped = m_model.TakeDroppedRows()) {
        // The same text stays in view while it is there.
        v->setValue(static_cast<int>(std::max(0LL, v->value() - dropped)));
        row = 0;
    }
    const int top = v->value();
    UpdateScrollBar();
    if (m_caretPending)
        ScrollToCaret();
    m_scrolling = false;
    if (v->value() != top || row < top) {
        viewport()->update();  // the view moved, or rows above it changed how many there are
        return;
    }
    // The caret drawn last is wiped where it was. Text added below the view shows nothing new until the
    // view moves, which repaints it.
    if (m_caretPainted >= top)
        row = std::min(row, m_caretPainted);
    if (row < top + VisibleRows() + 1)
        viewport()->update(0, static_cast<int>(row - top) * m_lineHeight, viewport()->width(),
                           viewport()->height());
}

int LogView::Columns() const {
    return std::max(1, static_cast<int>((viewport()->width() - 2 * kMargin) / m_cell));
}

int LogView::VisibleRows() const {
    return std::max(1, viewport()->height() / m_lineHeight);
}

void LogView::UpdateScrollBar() {
    QScrollBar* v = verticalScrollBar();
    const long long most = std::max(0LL, m_model.RowCount() - VisibleRows());
    v->setRange(0, static_cast<int>(std::min<long long>(most, INT_MAX)));
    // Setting a step tells the bar of a change even when it is the same: only as the size changes.
    if (v->pageStep() != VisibleRows())
        v->setPageStep(VisibleRows());
}

long long LogView::XOf(int line, size_t column) const {
    long long at = 0;
    m_model.ForEachInRow(line, m_model.RowOf(line, column),
                         [&](size_t i, const text::Char&, const text::Style&, long long x, long long cells) {
                             at = x + cells;
                             if (i < column)
                                 return true;
                             at = x;
                             return false;
                         });
    return at;
}

long long LogView::CaretRow() const {
    const int line = CaretLine();
    return m_model.FirstRow(line) + m_model.RowOf(line, m_model.CaretColumn());
}

long long LogView::CaretX() const {
    return XOf(CaretLine(), m_model.CaretColumn());
}

QRect LogView::CellRect(long long pos) const {
    const int line = LineAt(pos);
    const auto column =
        static_cast<size_t>(std::clamp<long long>(pos - LineStart(line), 0, LineLength(line)));
    const long long row = m_model.FirstRow(line) + m_model.RowOf(line, column) - verticalScrollBar()->value();
    const long long x = XOf(line, column);
    long long cells = 1;
    if (column < static_cast<size_t>(LineLength(line)))
        cells = text::LogModel::Advance(text::CharAt(m_model.LineText(line), column), x);
    return QRect(static_cast<int>(std::floor(static_cast<double>(x) * m_cell)) + kMargin,
                 static_cast<int>(row) * m_lineHeight,
                 static_cast<int>(std::ceil(static_cast<double>(cells) * m_cell)), m_lineHeight);
}

void LogView::ScrollToCaret() {
    const long long row = CaretRow();
    QScrollBar* v = verticalScrollBar();
    if (row < v->value())
        v->setValue(static_cast<int>(row));
    else if (row >= v->value() + VisibleRows())
        v->setValue(static_cast<int>(row - VisibleRows() + 1));
}

void LogView::Relayout() {
    if (Columns() == m_model.Columns())
        return;
    QScrollBar* v = verticalScrollBar();
    const int top = m_model.LineOfRow(v->value());
    const size_t column = m_model.RowStart(top, static_cast<int>(v->value() - m_model.FirstRow(top)));
    const bool atEnd = v->value() >= v->maximum();
    m_model.SetColumns(Columns());
    m_scrolling = true;
    UpdateScrollBar();
    v->setValue(atEnd ? v->maximum() : static_cast<int>(m_model.FirstRow(top) + m_model.RowOf(top, column)));
    m_scrolling = false;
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
    m_plainGlyphs.Load(font(), u' ', u'~');
    m_boldGlyphs.Load(m_boldFont, u' ', u'~');
}

void LogView::paintEvent(QPaintEvent* e) {
    // Appends from here on go where the view is, unless asked again.
    m_caretPending = false;
    QPainter p(viewport());
    const QRect area = e->rect();
    p.fillRect(area, palette().base());
    // Only the rows the paint asks for are laid out and drawn: a roll changes the last few.
    const int skipped = std::max(0, area.top() / m_lineHeight);
    const long long first = verticalScrollBar()->value();
    const long long rightCell = static_cast<long long>(viewport()->width() / m_cell) + 1;
    long long selA = 0, selB = 0;
    Selection(selA, selB);
    const auto left = [&](long long cells) { return static_cast<double>(cells) * m_cell + kMargin; };

    // The characters of a row, x in cells.
    struct Glyph {
        size_t column;
        long long x;
        long long cells;
        text::Char c;
        text::Style style;
    };
    std::vector<Glyph> glyphs;
    int line = m_model.LineOfRow(first + skipped);
    int row = static_cast<int>(first + skipped - m_model.FirstRow(line));
    for (int y = skipped * m_lineHeight; y <= area.bottom() && line < LineCount(); y += m_lineHeight) {
        glyphs.clear();
        m_model.ForEachInRow(
            line, row,
            [&](size_t i, const text::Char& c, const text::Style& style, long long x, long long cells) {
                glyphs.push_back({i, x, cells, c, style});
                return x + cells < rightCell;
            });
        for (const Glyph& g : glyphs)
            if (g.style.bg != text::Style::kDefault)
                p.fillRect(QRectF(left(g.x), y, g.cells * m_cell, m_lineHeight), ColourOf(g.style.bg));

        const long long start = LineStart(line);
        const long long rowStart = start + static_cast<long long>(m_model.RowStart(line, row));
        const long long rowEnd = start + static_cast<long long>(m_model.RowEnd(line, row));
        const bool lastRow = row + 1 == m_model.Rows(line);
        if (selA < selB && selA <= rowEnd && selB > rowStart) {
            const long long end = glyphs.empty() ? 0 : glyphs.back().x + glyphs.back().cells;
            long long from = end, to = end;
            for (const Glyph& g : glyphs) {
                const long long pos = start + static_cast<long long>(g.column);
                if (pos >= selA && from == end)
                    from = g.x;
                if (pos < selB)
                    to = g.x + g.cells;
            }
            // A selected line break shows as one cell more.
            if (lastRow && selB > rowEnd)
                to = end + 1;
            if (to > from)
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
            if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {  // controls and tabs take their cells, blank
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
            const widgets::GlyphTable& ascii = style.bold ? m_boldGlyphs : m_plainGlyphs;
            if (ascii.Covers(plain))
                ascii.Draw(p, QPointF(left(g.x), y + m_ascent), plain, m_cell);
            else
                p.drawText(QPointF(left(g.x), y + m_ascent), plain);
            k = e;
        }
        if (lastRow) {
            ++line;
            row = 0;
        } else {
            ++row;
        }
    }
    // A caret drawn before stays on screen until a paint covers its row.
    const auto painted = [&](long long r) {
        return r >= first + skipped && (r - first) * m_lineHeight <= area.bottom();
    };
    if (painted(m_caretPainted))
        m_caretPainted = -1;
    if (hasFocus()) {
        const long long caret = CaretRow() - first;
        if (caret >= 0 && caret * m_lineHeight < viewport()->height() && painted(first + caret)) {
            p.fillRect(static_cast<int>(std::floor(left(CaretX()))), static_cast<int>(caret) * m_lineHeight,
                       1, m_lineHeight, palette().text());
            m_caretPainted = first + caret;
        }
    }
}

void LogView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    Relayout();
    Changed();
}

void LogView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        MeasureFont();
        Relayout();
        Changed();
    }
    QAbstractScrollArea::changeEvent(e);
}
