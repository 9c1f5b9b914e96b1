#include "platform/impl/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int kMargin = 3;

std::deque<std::string> SplitLines(const std::string& text) {
    std::deque<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}
}  // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    MeasureFont();
}

long long LogView::LineStart(int line) const {
    if (line < 0 || line >= LineCount())
        return -1;
    return m_starts[static_cast<size_t>(line)] - Origin();
}

int LogView::LineAt(long long pos) const {
    const long long abs = pos + Origin();
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), abs);
    return std::max(0, static_cast<int>(it - m_starts.begin()) - 1);
}

long long LogView::Length() const {
    return m_starts.back() + static_cast<long long>(m_lines.back().size()) - Origin();
}

void LogView::SetSelection(long long start, long long end) {
    const long long length = Length();
    const auto clamp = [&](long long pos) {
        pos = std::clamp<long long>(pos < 0 ? length : pos, 0, length);
        // A position between CR and LF stands at the end of the line.
        const int line = LineAt(pos);
        return Origin() + std::min(pos, LineStart(line) + LineLength(line));
    };
    m_selStart = clamp(start);
    m_selEnd = clamp(end);
    viewport()->update();
}

void LogView::Selection(long long& start, long long& end) const {
    start = std::min(m_selStart, m_selEnd) - Origin();
    end = std::max(m_selStart, m_selEnd) - Origin();
}

long long LogView::Advance(const std::string& line, size_t count) const {
    long long x = 0;
    for (size_t i = 0; i < count && i < line.size(); ++i)
        x += m_advance[static_cast<unsigned char>(line[i])];
    return x;
}

void LogView::ReplaceSelection(const std::string& text) {
    const long long a = std::min(m_selStart, m_selEnd), b = std::max(m_selStart, m_selEnd);
    const size_t la = static_cast<size_t>(LineAt(a - Origin())),
                 lb = static_cast<size_t>(LineAt(b - Origin()));
    const size_t ca = static_cast<size_t>(a - m_starts[la]), cb = static_cast<size_t>(b - m_starts[lb]);
    std::deque<std::string> parts = SplitLines(text);

    std::string tail = m_lines[lb].substr(std::min(cb, m_lines[lb].size()));
    const bool pureAppend = la == lb && tail.empty() && ca == m_lines[la].size();
    for (size_t i = lb; i > la; --i) {
        m_lines.erase(m_lines.begin() + static_cast<long>(i));
        m_starts.erase(m_starts.begin() + static_cast<long>(i));
        m_widths.erase(m_widths.begin() + static_cast<long>(i));
    }
    std::string& first = m_lines[la];
    first.resize(ca);
    first += parts.front();
    m_widths[la] = pureAppend ? m_widths[la] + Advance(parts.front(), parts.front().size())
                              : Advance(first, first.size());
    size_t line = la;
    for (size_t i = 1; i < parts.size(); ++i) {
        ++line;
        m_lines.insert(m_lines.begin() + static_cast<long>(line), std::move(parts[i]));
        m_starts.insert(m_starts.begin() + static_cast<long>(line), 0);
        m_widths.insert(m_widths.begin() + static_cast<long>(line),
                        Advance(m_lines[line], m_lines[line].size()));
    }
    const long long caretColumn = static_cast<long long>(m_lines[line].size());
    if (!tail.empty()) {
        m_lines[line] += tail;
        m_widths[line] = Advance(m_lines[line], m_lines[line].size());
    }
    for (size_t i = la + 1; i < m_lines.size(); ++i)
        m_starts[i] = m_starts[i - 1] + static_cast<long long>(m_lines[i - 1].size()) + 2;
    m_selStart = m_selEnd = m_starts[line] + caretColumn;

    if (pureAppend || la == lb)
        for (size_t i = la; i <= line; ++i)
            m_maxWidth = std::max(m_maxWidth, m_widths[i]);
    else
        m_maxWidth = *std::max_element(m_widths.begin(), m_widths.end());
    Trim();
    UpdateScrollBars();
    viewport()->update();
}

void LogView::Trim() {
    if (Length() <= logview::kCapacity)
        return;
    const long long target = logview::kCapacity * 3 / 4;
    int dropped = 0;
    while (m_lines.size() > 1 && Length() > target) {
        m_lines.pop_front();
        m_starts.pop_front();
        m_widths.pop_front();
        ++dropped;
    }
    if (Length() > target) {
        const long long cut = Length() - target;
        m_lines.front().erase(0, static_cast<size_t>(cut));
        m_starts.front() += cut;
        m_widths.front() = Advance(m_lines.front(), m_lines.front().size());
    }
    m_maxWidth = *std::max_element(m_widths.begin(), m_widths.end());
    m_selStart = std::max(m_selStart, Origin());
    m_selEnd = std::max(m_selEnd, Origin());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - dropped);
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
    const long long room = m_maxWidth + 2 * kMargin - viewport()->width();
    h->setRange(0, static_cast<int>(std::clamp<long long>(room, 0, 1'000'000'000)));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(std::max(1, m_advance['x'] * 4));
}

void LogView::ShowCaret() {
    const int line = CaretLine();
    QScrollBar* v = verticalScrollBar();
    if (line < v->value())
        v->setValue(line);
    else if (line >= v->value() + VisibleLines())
        v->setValue(line - VisibleLines() + 1);
    const std::string& text = m_lines[static_cast<size_t>(line)];
    const size_t column = static_cast<size_t>(m_selEnd - m_starts[static_cast<size_t>(line)]);
    const long long x = column >= text.size() ? m_widths[static_cast<size_t>(line)] : Advance(text, column);
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < h->value())
        h->setValue(static_cast<int>(std::max<long long>(0, x - width / 3)));
    else if (x > h->value() + width)
        h->setValue(static_cast<int>(std::min<long long>(h->maximum(), x - width * 2 / 3)));
}

std::string LogView::Text() const {
    std::string text;
    text.reserve(static_cast<size_t>(Length()));
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += m_lines[i];
    }
    return text;
}

void LogView::SetText(const std::string& text) {
    m_lines = SplitLines(text);
    const long long origin = Origin();
    m_starts.assign(m_lines.size(), origin);
    m_widths.assign(m_lines.size(), 0);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i)
            m_starts[i] = m_starts[i - 1] + static_cast<long long>(m_lines[i - 1].size()) + 2;
        m_widths[i] = Advance(m_lines[i], m_lines[i].size());
    }
    m_maxWidth = *std::max_element(m_widths.begin(), m_widths.end());
    m_selStart = m_selEnd = origin;
    Trim();
    UpdateScrollBars();
    viewport()->update();
}

void LogView::MeasureFont() {
    const QFontMetrics m(font());
    for (int c = 0; c < 256; ++c)
        m_advance[static_cast<size_t>(c)] = m.horizontalAdvance(QChar(c));
    m_lineHeight = std::max(1, m.lineSpacing());
    m_ascent = m.ascent();
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_widths[i] = Advance(m_lines[i], m_lines[i].size());
    m_maxWidth = *std::max_element(m_widths.begin(), m_widths.end());
}

void LogView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    p.setFont(font());
    const int first = verticalScrollBar()->value();
    const int last = std::min(LineCount(), first + VisibleLines() + 1);
    const long long hx = horizontalScrollBar()->value();
    const long long width = viewport()->width();
    const long long selA = std::min(m_selStart, m_selEnd), selB = std::max(m_selStart, m_selEnd);
    for (int i = first; i < last; ++i) {
        const std::string& text = m_lines[static_cast<size_t>(i)];
        const int y = (i - first) * m_lineHeight;
        // Only the characters in view are laid out.
        size_t k = 0;
        long long x = 0;
        while (k < text.size() && x + m_advance[static_cast<unsigned char>(text[k])] <= hx)
            x += m_advance[static_cast<unsigned char>(text[k++])];
        size_t e = k;
        long long xe = x;
        while (e < text.size() && xe < hx + width)
            xe += m_advance[static_cast<unsigned char>(text[e++])];
        const long long start = m_starts[static_cast<size_t>(i)];
        const long long lineEnd = start + static_cast<long long>(text.size());
        if (selA < selB && selA <= lineEnd && selB > start) {
            const long long from = Advance(text, static_cast<size_t>(std::max(selA, start) - start));
            const long long to = selB > lineEnd ? Advance(text, text.size()) + m_advance[' ']
                                                : Advance(text, static_cast<size_t>(selB - start));
            p.fillRect(QRectF(static_cast<double>(from - hx + kMargin), y, static_cast<double>(to - from),
                              m_lineHeight),
                       palette().highlight());
        }
        p.setPen(palette().text().color());
        p.drawText(QPointF(static_cast<double>(x - hx + kMargin), y + m_ascent),
                   QString::fromLatin1(text.data() + k, static_cast<qsizetype>(e - k)));
    }
    if (hasFocus()) {
        const int line = CaretLine();
        if (line >= first && line < last) {
            const std::string& text = m_lines[static_cast<size_t>(line)];
            const size_t column = static_cast<size_t>(m_selEnd - m_starts[static_cast<size_t>(line)]);
            const long long x =
                column >= text.size() ? m_widths[static_cast<size_t>(line)] : Advance(text, column);
            const int cx = static_cast<int>(x - hx + kMargin);
            p.fillRect(cx, (line - first) * m_lineHeight, 1, m_lineHeight, palette().text());
        }
    }
}

void LogView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void LogView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        MeasureFont();
        UpdateScrollBars();
    }
    QAbstractScrollArea::changeEvent(e);
}

long long LogView::PositionAt(QPoint point) const {
    const int line = std::clamp(verticalScrollBar()->value() + point.y() / m_lineHeight, 0, LineCount() - 1);
    const std::string& text = m_lines[static_cast<size_t>(line)];
    const long long target = point.x() - kMargin + horizontalScrollBar()->value();
    size_t column = 0;
    for (long long x = 0; column < text.size(); ++column) {
        const int advance = m_advance[static_cast<unsigned char>(text[column])];
        if (x + advance / 2 > target)
            break;
        x += advance;
    }
    return m_starts[static_cast<size_t>(line)] + static_cast<long long>(column);
}

void LogView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_selStart = m_selEnd = PositionAt(e->pos());
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton))
        return;
    m_selEnd = PositionAt(e->pos());
    ShowCaret();
    viewport()->update();
}

void LogView::Copy() const {
    long long a = 0, b = 0;
    Selection(a, b);
    if (a == b)
        return;
    std::string text = Text().substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    QString q = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QApplication::clipboard()->setText(q);
}

void LogView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        Copy();
    } else if (e->matches(QKeySequence::SelectAll)) {
        SetSelection(0, Length());
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The log takes Enter itself, rather than clicking the dialog's default button.
    } else if (e->key() == Qt::Key_Home && (e->modifiers() & Qt::ControlModifier)) {
        verticalScrollBar()->setValue(0);
    } else if (e->key() == Qt::Key_End && (e->modifiers() & Qt::ControlModifier)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
}

void LogView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    long long a = 0, b = 0;
    Selection(a, b);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"));
    copy->setEnabled(a != b);
    QAction* all = menu.addAction(QStringLiteral("Select &All"));
    QAction* chosen = menu.exec(e->globalPos());
    if (chosen == copy)
        Copy();
    else if (chosen == all)
        SetSelection(0, Length());
}
