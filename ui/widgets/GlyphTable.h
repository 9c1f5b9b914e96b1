// Private to the layer: the glyphs of a few characters in one face, looked up once, so that a text of
// them is drawn without being shaped again at every paint. Shaping (finding a text's glyphs and their
// places) costs more than drawing, and the log's rows and the value labels are drawn at every roll.
// Only for characters the face draws one glyph each with no pairs kerned between them, such as the
// printable ASCII of a fixed-pitch face or the digits of any.
#pragma once

#include <QPointF>
#include <QRawFont>
#include <QStringView>
#include <vector>

class QFont;
class QPainter;

namespace widgets {

class GlyphTable {
public:
    // Looks up the glyphs of the characters from `first` to `last` in `font`; the table stays empty
    // when the face lacks any of them.
    void Load(const QFont& font, char16_t first, char16_t last);
    // Whether every character of `text` is in the table.
    bool Covers(QStringView text) const;
    // The width of `text` at the face's own advances.
    double Width(QStringView text) const;
    // Draws `text`, whose characters the table covers, with its left end at `at` on the baseline: each
    // glyph `cell` pixels after the last, or at the face's own advance when `cell` is 0.
    void Draw(QPainter& painter, QPointF at, QStringView text, double cell = 0) const;

private:
    QRawFont m_face;
    char16_t m_first = 0;
    std::vector<quint32> m_glyphs;
    std::vector<double> m_advances;
};

}  // namespace widgets
