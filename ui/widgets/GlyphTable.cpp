/*
 * Load fills the table once for a font, mapping each character from first to last to its glyph
 * index and advance, or leaves it empty when the range is reversed, the face is invalid or any
 * character is missing. Width and Draw index the vectors by code minus m_first with no bounds
 * check, so callers test Covers first. Draw sets each glyph's position itself and hands one run to
 * the painter, so no shaping happens at paint time.
 */
#include "ui/widgets/GlyphTable.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QString>
#include <algorithm>

namespace widgets {

void GlyphTable::Load(const QFont& font, char16_t first, char16_t last) {
    // Cleared before any early return, so a failed load leaves Covers false rather than keeping
    // the old font's glyphs.
    m_glyphs.clear();
    m_advances.clear();
    m_first = first;
    m_face = QRawFont::fromFont(font);
    if (!m_face.isValid() || last < first)
        return;
    QString chars;
    for (char16_t c = first; c <= last; ++c)
        chars += QChar(c);
    const QList<quint32> glyphs = m_face.glyphIndexesForString(chars);
    if (glyphs.size() != chars.size() || glyphs.contains(0u))
        return;  // a character the face lacks would come from another face
    const QList<QPointF> advances = m_face.advancesForGlyphIndexes(glyphs);
    m_glyphs.assign(glyphs.begin(), glyphs.end());
    for (const QPointF& advance : advances)
        m_advances.push_back(advance.x());
}

bool GlyphTable::Covers(QStringView text) const {
    return !m_glyphs.empty() && std::all_of(text.begin(), text.end(), [&](QChar c) {
        // For example, with m_first '0' and ten glyphs, '0' to '9' are covered and any other
        // character makes the whole text uncovered.
        return c.unicode() >= m_first && c.unicode() - m_first < static_cast<int>(m_glyphs.size());
    });
}

double GlyphTable::Width(QStringView text) const {
    double width = 0;
    for (const QChar c : text)
        width += m_advances[c.unicode() - m_first];
    return width;
}

void GlyphTable::Draw(QPainter& painter, QPointF at, QStringView text, double cell) const {
    QList<quint32> glyphs(text.size());
    QList<QPointF> places(text.size());
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto k = static_cast<size_t>(text[i].unicode() - m_first);
        glyphs[i] = m_glyphs[k];
        places[i] = QPointF(x, 0);
        // With cell 8, three glyphs sit at x 0, 8 and 16 whatever their own advances.
        x += cell > 0 ? cell : m_advances[k];
    }
    QGlyphRun run;
    run.setRawFont(m_face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(places);
    painter.drawGlyphRun(at, run);
}

}  // namespace widgets
